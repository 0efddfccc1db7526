#include "QuillBidNodeUtils.h"

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"
#include "IQuillService.h"
#include "QuillBidSyncUtils.h"
#include "QuillRowUtils.h"
#include "QuillVelaUtils.h"

namespace {

const QString kJobNameCode = QStringLiteral("JobName");

bool wasSubmitted(const VelaRecord& summaryRow)
{
    return valueIfPresent(summaryRow, pfn_SS_SummaryID).isValid();
}

} // namespace

VelaRecord QuillBidNodeUtils::createNode(NodeType type, const VelaRecord& parent, const QString& name)
{
    VelaRecord node = parent.table().newRecord();
    node.setAsInteger(pfnPID, parent.id());
    node.setAsInteger(pfnNodeType, static_cast<int>(type));
    node.setAsString(pfnNodeName, name);
    node.setAsFloat(pfnAmount, 0);
    if (type == NodeType::Unit)
        node.setAsInteger(pfnEstiType, EstiType::NoModel);
    giveNewGUID(node);
    parent.table().append(node);
    return node;
}

VelaRecord QuillBidNodeUtils::createEditorNode(NodeType type, const VelaRecord& parent)
{
    return createNode(type, parent, parent.asString(pfnNodeName));
}

VelaRecord QuillBidNodeUtils::findEditorNode(const VelaRecord& building)
{
    for (const VelaRecord& child : building.children()) {
        if (nodeType(child) == NodeType::BuildingEditor)
            return child;
    }
    return {};
}

QString QuillBidNodeUtils::getModelFileName(const IQuillClassificationConfig& config, const QString& regionFile,
                                            const QString& ident)
{
    return fileExists(regionFile) ? regionFile : config.getIdentHash(ident, kTemplateFileName);
}

void QuillBidNodeUtils::createEditorModel(const QString& templateFile, const VelaRecord& node, const QString& file)
{
    const VelaModel model = QuillShareVelaUtils::loadVelaModel(templateFile, kLoadForEditing);
    QuillJobInfoUtils::setJobName(model, node.asString(pfnNodeName));
    QuillVelaUtils::saveModelToFile(model, file);
    node.setAsInteger(pfnEstiType, QuillShareJobInfoUtils::getEstiType(model));
    setIfPresent(node, pfnIsExistsQuillFile, true);
}

void QuillBidNodeUtils::storeTemplateIdents(IQuillBidDataProvider& provider, int nodeID,
                                            const IQuillClassificationConfig& plainConfig, const QString& ident)
{
    // Unqualified, the ident would stand for the bill-pricing template when the project is next opened.
    const QString qualified = plainConfig.getQualifier() + ident;
    const QString stored = plainConfig.getValue(qualified).isEmpty() ? ident : qualified;
    provider.setNodeClassificationID(nodeID, plainConfig.getID());
    provider.setNodeTemplateHashIdent(nodeID, stored);
    provider.setNodeTemplateHash(nodeID, plainConfig.getIdentHash(stored, kTemplateHash));
}

void QuillBidNodeUtils::syncSummaryToEditorModel(const VelaRecord& building, IQuillBidProjectService* bid)
{
    const VelaRecord editorNode = building ? findEditorNode(building) : VelaRecord();
    IQuillJobService* editor = editorNode ? bid->findJobService(editorNode.id()) : nullptr;
    if (!editor)
        return;

    const VelaTable summary = businessTable(editor->getProjectService()->getProjModel(), ptnSummary);
    for (const VelaRecord& unit : building.children()) {
        if (nodeType(unit) != NodeType::Unit)
            continue;
        VelaRecord row = summary.locate(pfnBidNodeID, unit.id());
        if (!row) {
            row = summary.newRecord();
            row.setAsInteger(pfnBidNodeID, unit.id());
            giveNewGUID(row);
            summary.append(row);
        }
        row.setValue(pfnDescription, unit.value(pfnNodeName));
        row.setValue(pfnAmount, unit.value(pfnAmount));
        if (!wasSubmitted(row))
            setIfPresent(row, pfn_SS_Amount, valueIfPresent(unit, pfn_SS_Amount));
    }
    for (const VelaRecord& row : summary.records()) {
        if (!row.isNull(pfnBidNodeID) && !wasSubmitted(row) && !building.table().findByID(row.asInteger(pfnBidNodeID)))
            row.Delete();
    }
}

void QuillBidNodeUtils::mirrorNode(const VelaTable& copies, const VelaRecord& node)
{
    if (const VelaRecord copy = copies.findByID(node.id()))
        copy.assign(node);
    else if (copies)
        copies.appendFrom(VelaRecordList{node});
}

void QuillBidNodeUtils::mirrorBranch(const VelaTable& copies, const VelaRecord& node)
{
    VelaRecordList branch{node};
    for (int level = node.level(); level > 0; --level)
        branch.push_back(branch.back().masterRecord(pfnPID));
    std::for_each(branch.rbegin(), branch.rend(), [&](const VelaRecord& each) { mirrorNode(copies, each); });
}

void QuillBidNodeUtils::removeNodes(const VelaTable& copies, const VelaRecordList& nodes)
{
    for (const VelaRecord& node : nodes) {
        if (const VelaRecord copy = copies.findByID(node.id()))
            copy.Delete();
    }
}

QString QuillJobInfoUtils::getJobName(const VelaModel& unit)
{
    const QString name =
        valueIfPresent(businessTable(unit, ptnProjectInfo).locate(pfnCode, kJobNameCode), pfnContent).toString();
    return name.isEmpty() ? valueIfPresent(optionsOf(unit), pfnProjectName).toString() : name;
}

void QuillJobInfoUtils::setJobName(const VelaModel& unit, const QString& name)
{
    setIfPresent(businessTable(unit, ptnProjectInfo).locate(pfnCode, kJobNameCode), pfnContent, name);
}
