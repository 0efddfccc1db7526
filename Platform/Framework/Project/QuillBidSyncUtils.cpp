#include "QuillBidSyncUtils.h"

#include "JorvContractUtils.h"
#include "NimbStrUtils.h"
#include "QuillRowUtils.h"

#include <algorithm>

namespace {

double sumOfTopLevelRows(const VelaTable& table, const QString& field)
{
    if (!table.hasField(field))
        return 0;
    const QString filter = table.hasField(pfnPID) ? QStringLiteral("isNULL(PID)") : QStringLiteral("true");
    return table.evalExpr(QStringLiteral("%1.%2[%3].SUM").arg(table.fullName(), field, filter)).toDouble();
}

/// Empty when the summary has no total row that can be relied on.
VelaRecord findTotalRow(const VelaTable& summary, const QString& amountField)
{
    const QString prefix = amountField.chopped(pfnAmount.size());
    const QString typeField =
        summary.hasField(prefix + pfnGrossRateTypeID) ? prefix + pfnGrossRateTypeID : pfnGrossRateTypeID;
    VelaRecord row = summary.locate(typeField, kTotalGrossRateType);
    if (!row)
        row = summary.locate(pfnGrossRateTypeID, kTotalGrossRateType);
    const bool hasNoBase = row && prefix.isEmpty() && row.isInvalid(pfnBaseAmount) && row.isNull(pfnBaseAmount);
    return hasNoBase ? VelaRecord() : row;
}

bool hasSummaryRow(const VelaRecord& node)
{
    const VelaRecord parent = node.masterRecord(pfnPID);
    return parent && nodeType(parent) == NodeType::Project && nodeType(node) != NodeType::BuildingEditor;
}

} // namespace

double withoutNoise(double sum)
{
    return QString::number(sum, 'g', 15).toDouble();
}

int QuillShareJobInfoUtils::getEstiType(const VelaModel& unit)
{
    return valueIfPresent(optionsOf(unit), pfnEstiType).toInt();
}

QString QuillShareJobInfoUtils::getTemplateIdent(const VelaModel& unit)
{
    switch (getEstiType(unit)) {
    case EstiType::Bill:
        return identBQEsti;
    case EstiType::Norm:
    case EstiType::NormAllIn:
        return identNormEsti;
    default:
        return {};
    }
}

double QuillShareJobInfoUtils::getTotal(const VelaModel& unit, const QString& amountField)
{
    if (const QVariant total = valueIfPresent(findTotalRow(businessTable(unit, ptnSummary), amountField), amountField);
        total.isValid())
        return total.toDouble();
    const VelaTable billItems = businessTable(unit, ptnFBFXBQItem);
    return withoutNoise(sumOfTopLevelRows(billItems ? billItems : businessTable(unit, ptnFBFXNormItem), amountField) +
                        sumOfTopLevelRows(businessTable(unit, ptnCSXMMeasureItem), amountField) +
                        sumOfTopLevelRows(businessTable(unit, ptnOtherItem), amountField));
}

void QuillShareBidSyncUtils::syncSummaryTable(const VelaRecord& node)
{
    const VelaTable summary = node.database().findTable(ptnSummary);
    if (!summary || !hasSummaryRow(node))
        return;
    VelaRecord row = summary.locate(pfnBidNodeID, node.id());
    if (!row) {
        row = summary.newRecord();
        row.setAsInteger(pfnSummaryItemType, SummaryItemType::Node);
        giveNewGUID(row);
        linkSummaryRow(row, node);
        const VelaRecordList nodeRows = summary.findAll(pfnSummaryItemType, SummaryItemType::Node);
        summary.insert(nodeRows.empty() ? 0 : nodeRows.back().recNo() + 1, row);
    }
    if (row.isNull(pfnDescription))
        row.setValue(pfnDescription, node.value(pfnNodeName));
    row.setExpression(pfnBaseAmount, node.asString(pfnAmount));
}

void QuillShareBidSyncUtils::linkSummaryRow(const VelaRecord& row, const VelaRecord& node)
{
    int number = 1;
    while (row.table().locate(pfnCostCode, CDXGCPrefix + intToStr(number)))
        ++number;
    row.setAsInteger(pfnBidNodeID, node.id());
    row.setExpression(pfnBaseAmount, node.asString(pfnAmount));
    row.setAsString(pfnCostCode, CDXGCPrefix + intToStr(number));
    row.setAsString(pfnSequenceNo, intToStr(number));
}

double QuillBidSyncUtils::sumOfChildren(const VelaRecord& node, const QString& amountField)
{
    double sum = 0;
    for (const VelaRecord& child : node.children())
        sum = withoutNoise(sum + child.asFloat(amountField));
    return sum;
}

VelaRecord QuillBidSyncUtils::rollUpAmount(const VelaRecord& node, const QString& amountField, double amount)
{
    node.setAsFloat(amountField, amount);
    VelaRecord topLevel = node;
    VelaRecord current = node;
    for (int level = node.level(); level > 0; --level) {
        topLevel = std::exchange(current, current.masterRecord(pfnPID));
        current.setAsFloat(amountField, sumOfChildren(current, amountField));
    }
    return topLevel;
}

void QuillBidSyncUtils::syncJobAmountToBid(const VelaRecord& node, const VelaModel& unit)
{
    QuillShareBidSyncUtils::syncSummaryTable(rollUpAmount(node, pfnAmount, QuillShareJobInfoUtils::getTotal(unit)));
    JorvContractUtils::setContractAmount(node, JorvContractUtils::getContractAmount(unit));
}

void QuillBidSyncUtils::syncCostIndex(const VelaModel& unit, const VelaRecord& node)
{
    setIfPresent(node, pfnCostList, costListOf(unit, pfnValue));
}

QString QuillBidSyncUtils::costListOf(const VelaModel& unit, const QString& valueField)
{
    QStringList entries;
    for (const VelaRecord& index : businessTable(unit, ptnCostIndex).records())
        entries.append(intToStr(index.id()) + u'=' +
                       (index.hasField(valueField) ? index.asString(valueField) : QString()));
    return entries.join(u';');
}

void QuillBidResUtils::syncJobResourceToBid(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                            const std::function<bool(const VelaRecord&)>& isLeftOut)
{
    removeOrphanedCopies(bid, unit, nodeID);
    for (const VelaRecord& resource : businessTable(unit, ptnResource).records()) {
        if (!isLeftOut || !isLeftOut(resource))
            syncResourceToBid(bid, resource, nodeID);
    }
}

void QuillBidResUtils::removeOrphanedCopies(const VelaModel& bid, const VelaModel& unit, int nodeID)
{
    const VelaTable resources = businessTable(unit, ptnResource);
    for (const VelaRecord& copy : businessTable(bid, ptnResource).findAll(pfnBidNodeID, nodeID)) {
        if (!resources.findByID(copy.asInteger(pfnJobResID)))
            copy.Delete();
    }
}

void QuillBidResUtils::syncResourceToBid(const VelaModel& bid, const VelaRecord& resource, int nodeID)
{
    const VelaTable copies = businessTable(bid, ptnResource);
    if (const VelaRecord copy = findBidResource(bid, nodeID, resource.id())) {
        copy.assign(resource);
    } else if (copies) {
        const VelaRecord added = copies.newRecord();
        const int id = added.id();
        added.assign(resource);
        added.setID(id);
        added.setAsInteger(pfnBidNodeID, nodeID);
        added.setAsInteger(pfnJobResID, resource.id());
        copies.append(added);
    }
}

VelaRecord QuillBidResUtils::findBidResource(const VelaModel& bid, int nodeID, int jobResID)
{
    for (const VelaRecord& copy : businessTable(bid, ptnResource).findAll(pfnJobResID, jobResID)) {
        if (copy.asInteger(pfnBidNodeID) == nodeID)
            return copy;
    }
    return {};
}

void QuillBidResUtils::clearJobResFromBid(const VelaModel& bid, int nodeID)
{
    bid.batchRemoveRecord(businessTable(bid, ptnResource).findAll(pfnBidNodeID, nodeID));
}

void QuillBidResUtils::orderByUnit(const VelaModel& bid)
{
    const VelaTable copies = businessTable(bid, ptnResource);
    if (copies.recordCount() == 0)
        return;
    copies.sort(pfnBidNodeID);
    const VelaRecordList rows = copies.records();
    int id = std::ranges::min(rows, {}, &VelaRecord::id).id();
    copies.clear();
    for (const VelaRecord& row : rows) {
        const VelaRecord renumbered = copies.newRecord();
        renumbered.assign(row);
        renumbered.setID(id++);
        copies.append(renumbered);
    }
}

QString QuillResourceUtils::getRootCode(const QString& code)
{
    const auto suffix = std::find_if(code.begin(), code.end(), [](QChar c) { return c == u'@' || c == u'#'; });
    return suffix == code.begin() ? code : code.left(static_cast<int>(suffix - code.begin()));
}

void QuillResourceUtils::collectCorrelations(const VelaTable& resources, QStringList& tableNames)
{
    const auto pointsAtResources = [&](const VelaFieldSchema& field) {
        return field.fieldKind() == VelaFieldKind::ForeignKey && resources.isSelfName(field.masterTableName());
    };
    for (const VelaTable& table : resources.database().tables()) {
        if (table == resources || std::ranges::any_of(table.schema().fieldSchemas(), pointsAtResources))
            tableNames.append(table.fullName());
    }
}
