/*
 * Carries the audit's remark on a resource through the temporary resource model.
 * addAuditFieldsToTempModel() puts the field into the tables, and the trigger and its observer
 * name the same field, so that edits to it are noticed and synced. All three have to agree on
 * pfnAuditingDeltaRemark.
 */
#include "TarnYSBidResourceService.h"

#include "VelaScopes.h"

namespace {

class TarnTempRescourceTableObserver : public QuillTempRescourceTableObserver
{
    void dealOtherFields(QSet<QString>& fields) override
    {
        // The framework's set is kept and the remark is added to it.
        QuillTempRescourceTableObserver::dealOtherFields(fields);
        fields.insert(pfnAuditingDeltaRemark);
    }
};

class TarnBidResourceTempModelTrigger : public QuillBidResourceTempModelTrigger
{
public:
    using QuillBidResourceTempModelTrigger::QuillBidResourceTempModelTrigger;

private:
    void getSyncFields(QStringList& fields) override { fields.append(pfnAuditingDeltaRemark); }
    QuillTempRescourceTableObserver* createTableObserver() override { return new TarnTempRescourceTableObserver; }
};

void ensureRemarkField(const VelaTableSchema& schema)
{
    if (schema.hasField(pfnAuditingDeltaRemark))
        return;
    const VelaFieldSchema remark = schema.addField(VelaFieldKind::Data, pfnAuditingDeltaRemark, VelaDataType::LongText);
    remark.setDisplayName(QStringLiteral("增减说明"));
    remark.setTrimmed(true);
}

} // namespace

QuillBidResourceTempModelTrigger* TarnYSBidResourceService::createTempModelTrigger()
{
    return new TarnBidResourceTempModelTrigger(getMarketPriceService());
}

void TarnYSBidResourceService::addAuditFieldsToTempModel(VelaModel model)
{
    const VelaTable resources = businessTable(model, ptnResource);
    // The resource table stands for the whole model: if it has the field, the conflict and detail
    // tables are not looked at.
    if (resources.hasField(pfnAuditingDeltaRemark))
        return;

    // The scope has to stay open to the end of the function, since each addition below changes a
    // schema.
    const VelaModeScope schemaMode(model, VelaMode::Schema);
    ensureRemarkField(resources.schema());
    // The conflict table and the nested details are optional, and a model without them gets the
    // field in its resources only.
    if (const VelaTable conflicts = businessTable(model, ptnResCompare))
        ensureRemarkField(conflicts.schema());
    if (const VelaFieldSchema details = resources.schema().findFieldSchema(pfnResourceDetail))
        ensureRemarkField(details.nestedSchema());
}
