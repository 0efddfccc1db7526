/*
 * Shared steps for building and maintaining audit models: choosing the regional configuration,
 * filling options and submitted twins, adding the audit's information rows, showing totals in the
 * cost view and cleaning function data. The submitted side sits in fields and tables named by
 * ssName(). It is filled from the source's own submitted side when the source is an audit already,
 * and from its plain values otherwise. Many steps touch only tables and fields that are present,
 * so they serve bids and units alike.
 */
#include "TarnUtils.h"

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"
#include "NimbStrUtils.h"
#include "QuillBidSyncUtils.h"
#include "QuillInstallPathUtils.h"
#include "QuillRowUtils.h"
#include "QuillVelaUtils.h"
#include "TarnReportUtils.h"

namespace {

// Defaults for setOptionTblValue(), which writes them only where the option is still null.
constexpr int kAuditOfOneProject = 1;
constexpr int kFirstAuditLevel = 1;

// Also the key by which addSHInfo() sees that the group exists already.
const QString kAuditInfoTitle = QStringLiteral("审核信息");
// Code and description of each row. The description is what addSHInfoRows() searches for; the code
// is only stored.
const std::pair<const char*, const char*> kAuditInfoRows[] = {
    {"AuditingUnit", "审核单位"}, {"Auditor", "审核人"}, {"AuditingTime", "审核时间"}};

ITarnClassificationConfig* findAuditConfig(const QString& region, IQuillContextService* context,
                                           TarnProductType product)
{
    // The last fallback for the region is the context's own, so a model that names none still gets
    // a configuration if that region has one.
    const QString name = region.isEmpty() ? context->getRegionName() : region;
    IQuillRegionConfigs* configs = context->getRegionConfigs(QuillStrUtils::getEnglishRegion(name));
    // Null for a region without configurations; the callers in this file test for it.
    return configs ? configs->getAuditConfig(product) : nullptr;
}

QString regionOf(const VelaModel& model)
{
    return valueIfPresent(optionsOf(model), pfnRegion).toString();
}

void setIfNull(const VelaRecord& record, const QString& field, const QVariant& value)
{
    if (record.hasField(field) && record.isNull(field))
        record.setValue(field, value);
}

/// Fills the submitted copy of a table: from the source's own submitted copy when it is an audit, else from the table.
void copySubmittedTable(const VelaModel& source, const VelaModel& target, const QString& table)
{
    // What decides is whether the source has the submitted table at all, so an audit is recognised
    // without a flag from the caller.
    const VelaTable submitted = businessTable(source, ssName(table));
    QuillVelaUtils::replaceRows(businessTable(target, ssName(table)),
                                submitted ? submitted : businessTable(source, table));
}

void fillTwins(const VelaRecord& target, const VelaRecord& source, const QStringList& fields, bool fromAudit)
{
    // `fields` holds plain names. For a field X the target's twin of X is written, from the twin
    // of X in an audit and from X itself in a plain model.
    for (const QString& field : fields)
        QuillShareVelaUtils::copyFieldValue(target, source, ssName(field), fromAudit ? ssName(field) : field);
}

/// The three ways in which the cost view shows a total; invalid for a row that shows none.
QVariant costViewContent(const QString& code, const VelaRecord& total, const QString& amountField)
{
    // In units of ten thousand with six decimals: 1234567.89 is shown as 123.456789.
    if (code == CBidderAmountTenThousandID || code == CBidAmountTenThousandID)
        return floatToStr(total.evalExpr(QStringLiteral("FRound(%1 / 10000, 6)").arg(amountField)).toDouble());
    if (code == CBidderAmountID || code == CBidAmountID)
        return total.asString(amountField);
    if (code == CBidderAmountUpperID || code == CBidAmountUpperID)
        return total.evalExpr(QStringLiteral("RMBNum(%1)").arg(amountField));
    // Tells the caller to leave the row's content alone, even when it overwrites.
    return {};
}

} // namespace

ITarnClassificationConfig* TarnUtils::getBidClassificationConfig(const VelaModel& bid, IQuillContextService* context,
                                                                 TarnProductType product,
                                                                 IQuillBidDataProvider* provider)
{
    const QString region = regionOf(bid);
    // Three sources in turn: the model's option, then the provider if there is one, then the
    // context's region inside findAuditConfig().
    return findAuditConfig(region.isEmpty() && provider ? provider->getRegion() : region, context, product);
}

ITarnClassificationConfig* TarnUtils::getJobClassificationConfig(const VelaModel& unit, IQuillContextService* context,
                                                                 TarnProductType product)
{
    ITarnClassificationConfig* config = findAuditConfig(regionOf(unit), context, product);
    // A unit's configuration is narrowed further by its pricing type, which a bid's is not.
    return config ? config->forPricing(QuillShareJobInfoUtils::getEstiType(unit)) : nullptr;
}

QString TarnUtils::getEditorTplFileName(const VelaRecord& node, const VelaModel& unit, TarnProductType product,
                                        IQuillContextService* context)
{
    const ITarnClassificationConfig* config = getJobClassificationConfig(unit, context, product);
    // Every node type other than BidEditor gets the building editor's template.
    const QString ident = nodeType(node) == NodeType::BidEditor ? identBidEditorTpl : identBuildingEditorTpl;
    return config ? config->getIdentHash(ident, kTemplateFileName) : QString();
}

void TarnUtils::setRecordGUID(const VelaRecord& record)
{
    giveNewGUID(record);
}

void TarnUtils::setIsRealDel(const VelaRecord& record, bool auditedOut)
{
    setIfPresent(record, pfnIsRealDel, auditedOut);
}

QStringList TarnUtils::bidNodeNestTablesNames()
{
    QStringList names;
    // A nested table is named after the node table, an underscore and its own name; the delete
    // cache of a bid takes its list from here.
    for (const QString& nested : {ptnBuildingIncentiveFee, ptnBuildingProvisionalAmountDetail,
                                  ptnBuildingProjectProvisionalResDetail, ptnBuildingProjectSettlement})
        names.append(ptnBidNode + u'_' + nested);
    return names;
}

void TarnUtils::setProjectName(const QString& name, const VelaModel& model)
{
    // An empty name keeps the names that are there.
    if (name.isEmpty())
        return;
    setIfPresent(optionsOf(model), pfnProjectName, name);
    // The name is held twice, as an option and on the project node, and both have to change
    // together.
    setIfPresent(findNode(businessTable(model, ptnBidNode), NodeType::Project), pfnNodeName, name);
}

void TarnUtils::setProjTransData(TarnTransData transData, TarnProductType product, const VelaModel& model,
                                 const QString& transText)
{
    const VelaPropTable options = optionsOf(model);
    setIfPresent(options, pfnTransData, transData);
    setIfPresent(options, pfnAuditingProductType, static_cast<int>(product));
    // The text is the path of the submitted file, and the auditor's folders are nobody else's business.
    if (!transText.isEmpty())
        setIfPresent(options, pfnTransText, extractFileName(transText));
    // Comes after the explicit values and fills only what is still null.
    setOptionTblValue(model);
}

void TarnUtils::setOptionTblValue(const VelaModel& model)
{
    // Calling this again does no harm: an audit whose level is already 2 keeps it.
    setIfNull(optionsOf(model), pfnAuditingProjType, kAuditOfOneProject);
    setIfNull(optionsOf(model), pfnSHLevel, kFirstAuditLevel);
}

void TarnUtils::addSHInfo(const VelaDatabase& business, const QString&)
{
    const VelaTable titles = business.findTable(ptnProjectInfoTitle);
    // An existing group ends the call, even if it lacks some rows; completing such a group is the
    // work of addSHInfoRows().
    if (!titles || titles.locate(pfnDescription, kAuditInfoTitle))
        return;
    const VelaRecord title = titles.newRecord();
    title.setAsString(pfnDescription, kAuditInfoTitle);
    // The title goes to the top, and before its rows are made, since they store its ID and reach
    // their table through its database.
    titles.insert(0, title);
    addSHInfoRows(title);
}

void TarnUtils::addSHInfoRows(const VelaRecord& title)
{
    const VelaTable info = title.database().findTable(ptnProjectInfo);
    for (const auto& [code, description] : kAuditInfoRows) {
        // The whole table is searched, not just this title's rows, so a description that stands
        // under another title is not added again. With two of the three present, one row is added.
        if (!info || info.locate(pfnDescription, QString::fromUtf8(description)))
            continue;
        const VelaRecord row = info.newRecord();
        row.setAsInteger(pfnProjectInfoTitleID, title.id());
        row.setAsString(pfnCode, QString::fromUtf8(code));
        row.setAsString(pfnDescription, QString::fromUtf8(description));
        row.setAsBoolean(pfnIsProtected, true);
        info.append(row);
    }
}

void TarnUtils::assignBidderCostViewInfo(const VelaTable& costView, bool overwrite)
{
    const VelaRecord total =
        costView ? costView.database().findTable(ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)
                 : VelaRecord();
    // Without a cost view or a total row there is nothing to show, and the existing contents stay.
    if (!total)
        return;
    for (const VelaRecord& row : costView.records()) {
        // Each row is handled twice, once for the audited side and once for the submitted one: the
        // prefix goes before both the amount that is read and the content that is written.
        for (const QString& side : {QString(), c_sSSPrefix}) {
            const QVariant content = costViewContent(row.asString(pfnCode), total, side + pfnAmount);
            // Without `overwrite` only null contents are filled, so text that is already there
            // survives.
            if (content.isValid() && (overwrite || row.isNull(side + pfnContent)))
                row.setValue(side + pfnContent, content);
        }
    }
}

void TarnUtils::addSSCostViewInfo(const VelaModel& source, const VelaModel& target, const QString& sourceTable)
{
    // The target is the submitted rate dictionary whichever source table is named; an empty name
    // means the source's plain dictionary.
    QuillVelaUtils::replaceRows(businessTable(target, ssName(ptnGrossRateTempletDict)),
                                businessTable(source, sourceTable.isEmpty() ? ptnGrossRateTempletDict : sourceTable));
}

void TarnUtils::addSSMixResLMMDetail(const VelaModel& source, const VelaModel& target)
{
    copySubmittedTable(source, target, ptnMixResLMMDetail);
}

void TarnUtils::dealPeriodInfo(const VelaModel& source, const VelaModel& target)
{
    copySubmittedTable(source, target, ptnJS_Period);
}

void TarnUtils::dealOptionData(const VelaModel& source, const VelaModel& target, bool fromAudit)
{
    // The list comes from the target, so only options that have a twin there are filled.
    fillTwins(optionsOf(target), optionsOf(source), getSSFieldList(businessTable(target, ptnOption)), fromAudit);
}

void TarnUtils::dealInputVATFactorData(const VelaModel& source, const VelaModel& target, bool fromAudit)
{
    fillTwins(optionsOf(target), optionsOf(source), {pfnInputVATFactor}, fromAudit);
}

void TarnUtils::dealComparePropTbl(const VelaModel& submitted, const VelaModel& target, const QString& table)
{
    const VelaTable twins = businessTable(target, table);
    // The submitted model is read by its plain fields here, never by twins.
    dealUpdateFromSD(businessTable(submitted, table), twins, getSSFieldList(twins));
}

QStringList TarnUtils::getSSFieldList(const VelaTable& table)
{
    QStringList fields;
    for (const VelaFieldSchema& field : table ? table.schema().fieldSchemas() : QList<VelaFieldSchema>()) {
        // A field counts only when its twin stands in the same table: a table with an amount, the
        // amount's twin and a remark yields the amount alone.
        if (table.hasField(ssName(field.fieldName())))
            fields.append(field.fieldName());
    }
    return fields;
}

// On return `fields` holds only the names for which the old table had no value, so the caller can
// fill those from elsewhere.
void TarnUtils::dealUpdateFromSS(const VelaTable& oldTable, const VelaTable& newTable, QStringList& fields)
{
    const VelaPropTable from(oldTable);
    const VelaPropTable to(newTable);
    QStringList left;
    for (const QString& field : std::as_const(fields)) {
        const bool hasTwin = to.hasField(ssName(field));
        // The old table may hold the twin under either of two prefixes; the one from ssName() is
        // preferred.
        const QString oldTwin = from.hasField(ssName(field)) ? ssName(field) : c_sSHPrefix + field;
        // A field without a twin in the new table is carried over plainly, from the field of the
        // same name.
        const QString oldField = hasTwin ? oldTwin : field;
        if (valueIfPresent(from, oldField).isValid())
            QuillShareVelaUtils::copyFieldValue(to, from, hasTwin ? ssName(field) : field, oldField);
        else
            left.append(field);
    }
    // If A and B both have twins in the new table and the old one holds only A's, A is copied and
    // the list shrinks to B.
    fields = left;
}

void TarnUtils::dealUpdateFromSD(const VelaTable& editorTable, const VelaTable& newTable, const QStringList& fields)
{
    fillTwins(VelaPropTable(newTable), VelaPropTable(editorTable), fields, kFromPlainModel);
}

int TarnUtils::getSDTaxMethod(const VelaModel& model)
{
    // A model without this option reads as 0, and the two getters below fall back to false and 0
    // in the same way.
    return valueIfPresent(optionsOf(model), pfnTaxMethod).toInt();
}

bool TarnUtils::isSDNeedFullCostRatioWay(const VelaModel& model)
{
    return valueIfPresent(optionsOf(model), pfnNeedFullCostRatioWay).toBool();
}

int TarnUtils::getSDCostRatiosWay(const VelaModel& model)
{
    return valueIfPresent(optionsOf(model), pfnCostRatiosWay).toInt();
}

void TarnUtils::clearFuncDataReportInfo(const VelaModel& funcData)
{
    for (const QString& name : {ptnReport, ptnReportFolder, ptnBuildingReport, ptnBuildingReportFolder}) {
        if (const VelaTable table = businessTable(funcData, name))
            table.clear();
    }
    // The nodes refer to the rows cleared above by ID, so those references have to go as well.
    for (const VelaRecord& node : businessTable(funcData, ptnBidNode).records())
        TarnReportUtils::forgetReports(node);
}

void TarnUtils::clearDesktopInfo(const VelaModel& funcData, const QString& path)
{
    if (const VelaTable desktop = businessTable(funcData, ptnDesktop))
        desktop.clear();
    // Saved even if there was no desktop table to clear; without a model no file is written.
    if (funcData)
        QuillVelaUtils::saveModelToFile(funcData, path);
}
