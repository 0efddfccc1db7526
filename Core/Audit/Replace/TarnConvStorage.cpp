/*
 * Carries change remarks across the replacement of a norm in two steps: they are stored by detail
 * ID under a key, then written to the cached details that still have those IDs. The map between
 * the steps lasts as long as the process.
 */
#include "TarnConvStorage.h"

#include "QuillItemCopy.h"
#include "VelaScopes.h"

#include <QHash>

namespace {

using RemarksByID = QHash<int, QString>;

QHash<QString, RemarksByID>& storage()
{
    static QHash<QString, RemarksByID> remarks;
    return remarks;
}

} // namespace

void TarnConvStorage::execStoreLMMInfo(const VelaRecordList& details, const QString& key)
{
    RemarksByID remarks;
    for (const VelaRecord& detail : details) {
        if (const QVariant remark = valueIfPresent(detail, pfnAuditingDeltaRemark); remark.isValid())
            remarks.insert(detail.id(), remark.toString());
    }
    // An empty set is stored too, so remarks from an earlier use of the key can't come back.
    storage().insert(key, remarks);
}

void TarnConvStorage::execResumeLMMInfo(const VelaModel& cache, const VelaRecord& norm, const QString& key)
{
    // Taking the remarks before the checks forgets the key even when there is nothing to write to.
    const RemarksByID remarks = storage().take(key);
    const VelaTable details = businessTable(cache, norm.schema().nameSpace() + ptnLMMDetail);
    if (remarks.isEmpty() || !details)
        return;
    if (!details.hasField(pfnAuditingDeltaRemark)) {
        // The schema mode ends with this block, before the rows are written.
        const VelaModeScope schemaMode(cache, VelaMode::Schema);
        details.schema().addField(VelaFieldKind::Data, pfnAuditingDeltaRemark, VelaDataType::LongText);
    }
    for (const VelaRecord& detail : details.findAll(pfnNormItemID, norm.id())) {
        if (remarks.contains(detail.id()))
            detail.setAsString(pfnAuditingDeltaRemark, remarks.value(detail.id()));
    }
}

void TarnLMMDetailUtils::initLMMDetailTmpModel(VelaModel& model, const VelaModel& unit)
{
    model = createScratchModel({businessTable(unit, ptnFBFXLMMDetail), businessTable(unit, ptnCSXMLMMDetail),
                                businessTable(unit, ptnResource)});
}
