/*
 * Merges the bid's units, with one task for each node that owns a model file and has something to
 * merge. buildJobModels loads the function data and index models, prepares the nodes in tree order
 * while it collects the tasks, runs them and saves both models afterwards. Each merged unit passes
 * through afterBuildJobModel, which completes its options, syncs it to the bid and saves it. Names
 * and files of units that only the submitted bid has are settled in the preparing pass, before a
 * task needs them.
 */
#include "TarnBidCompareModelBuilder.h"

#include "IQuillDataProvider.h"
#include "ITarnNewJobService.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"
#include "TarnBidNodeMatcher.h"
#include "TarnBidSyncUtils.h"
#include "TarnCompareThreadManager.h"
#include "TarnModelBuilder.h"
#include "TarnReportUtils.h"
#include "TarnSSEditFileUtils.h"
#include "TarnUtils.h"
#include "VelaScopes.h"
#include "VelaView.h"

#include <algorithm>
#include <optional>

namespace {

void nameAfterSubmittedNode(const VelaRecord& node)
{
    // A submitted node named A becomes A(送审), which shows that it has no approved side.
    node.setAsString(pfnNodeName, node.asString(pfn_SS_NodeName) + QStringLiteral("(送审)"));
}

VelaRecord copyFor(const VelaTable& table, const VelaRecord& node)
{
    // The copy is not in the table yet, so the caller can still settle its IDs before appending
    // it.
    VelaRecord copy = table.newRecord();
    copy.assign(node);
    return copy;
}

} // namespace

void TarnBidCompareModelBuilder::buildJobModels()
{
    refuseUnitsOfDifferentPricing();
    const VelaLoadStateScope loading(m_model);
    const QString funcDataFile = m_in.provider->getFuncDataFile();
    // Loaded only if the inputs brought none; in both cases the result is saved to this file at
    // the end.
    if (!m_in.funcData)
        m_in.funcData = QuillShareVelaUtils::loadVelaModel(funcDataFile, kLoadPlain);
    TarnUtils::clearFuncDataReportInfo(m_in.funcData);
    TarnReportUtils::resetReportFolders(m_in.funcData);
    const QString indexFile = m_in.provider->getIndexDataProvider()->getIndexModelFile();
    // The index file is optional. Without it the model stays empty, and none is saved at the end.
    m_indexModel = QuillShareVelaUtils::loadIfExists(indexFile, kLoadPlain);

    TarnCompareThreadManager manager(this, m_in.progressForm);
    // All nodes are prepared before the first thread starts, because preparing them adds rows to
    // the shared models and registers new unit files.
    for (const VelaRecord& node : recordsInTreeOrder(nodes()))
        prepareNode(node, manager);
    beginJobPreviews();
    manager.startThreads();
    endJobPreviews();

    // The units came back in the order in which their threads ended, which must not show in the result.
    QuillBidResUtils::orderByUnit(m_model);
    if (const VelaTable funcDataNodes = businessTable(m_in.funcData, ptnBidNode))
        funcDataNodes.sort(pfnBidNodeID);
    QuillVelaUtils::saveModelToFile(m_in.funcData, funcDataFile);
    if (m_indexModel)
        QuillVelaUtils::saveModelToFile(m_indexModel, indexFile);
}

/// Before the first unit is merged and saved, for the pairs that their nodes tell; the merge itself refuses any other
/// by its units' own options.
void TarnBidCompareModelBuilder::refuseUnitsOfDifferentPricing() const
{
    for (const VelaRecord& node : recordsInTreeOrder(nodes())) {
        if (!ownsModelFile(nodeType(node)) || !hasSubmittedPartner(node))
            continue;
        const VelaRecord partner = submittedNodes().findByID(node.asInteger(pfn_SS_BidNodeID));
        if (!partner)
            continue;
        // A pricing type that is absent from a node is passed on as 0.
        refuseDifferentPricing({.approved = node.asString(pfnNodeName), .submitted = partner.asString(pfnNodeName)},
                               {.approved = valueIfPresent(node, pfnEstiType).toInt(),
                                .submitted = valueIfPresent(partner, pfnEstiType).toInt()});
    }
}

void TarnBidCompareModelBuilder::prepareNode(const VelaRecord& node, TarnCompareThreadManager& manager) const
{
    addIndexModelBidNode(node);
    if (nodeType(node) == NodeType::SingleItem) {
        // An item from the submitted bid has only its submitted name so far. The answer is kept in
        // a variable because the renaming fills pfnNodeName, after which the same test would fail.
        const bool isSubmittedOnly = node.isNull(pfnNodeName) && !node.isNull(pfn_SS_NodeName);
        if (isSubmittedOnly)
            nameAfterSubmittedNode(node);
        // Such an item may become the parent of units, and ensureFuncDataBidNode links a row to
        // its parent only if the parent has a row already.
        if (isSubmittedOnly || node.asString(pfnNodeName).startsWith(TarnBidNodeMatcher::emptySingleItemName()))
            ensureFuncDataBidNode(node);
    } else if (ownsModelFile(nodeType(node))) {
        addJobCompareThread(node, manager);
    }
    // Comes after the branches above, which may rename the node, so that the summary is synced
    // from its final name.
    QuillShareBidSyncUtils::syncSummaryTable(node);
}

void TarnBidCompareModelBuilder::addIndexModelBidNode(const VelaRecord& node) const
{
    const NodeType type = nodeType(node);
    if (m_indexModel.databaseCount() == 0 || (type != NodeType::SingleItem && type != NodeType::Unit))
        return;
    const bool isOutside = valueIfPresent(node, pfnJS_HTType).toInt() != kWithinContract;
    const VelaTable table = m_indexModel.database(0).findTable(isOutside ? ptnHTWBidNode : ptnBidNode);
    if (!table)
        return;
    if (!isOutside) {
        // The check at the top lets only single items and units through, so the root is copied
        // separately, ahead of the first row.
        if (table.recordCount() == 0)
            copyIndexRootNode(table);
        if (!table.findByID(node.id()))
            table.append(copyFor(table, node));
    } else if (type == NodeType::Unit && !table.locate(pfnPrjBidNodeID, node.id())) {
        const VelaRecord copy = copyFor(table, node);
        copy.setAsInteger(pfnPrjBidNodeID, node.id());
        // This table refers to the bid's node through pfnPrjBidNodeID, so the row's own ID is free
        // to change. If node 12 arrives and another row already has ID 12, the copy gets a new ID
        // and still points to 12.
        if (table.findByID(copy.id()))
            copy.setID(table.newRecord().id());
        table.append(copy);
    }
}

void TarnBidCompareModelBuilder::copyIndexRootNode(const VelaTable& indexNodes) const
{
    if (const VelaRecord root = nodes().locateEx(QStringLiteral("IsNULL(PID)")))
        indexNodes.append(copyFor(indexNodes, root));
}

VelaRecord TarnBidCompareModelBuilder::ensureFuncDataBidNode(const VelaRecord& node) const
{
    const VelaTable table = businessTable(m_in.funcData, ptnBidNode);
    VelaRecord row = findFuncDataNode(node);
    // Returns the existing row if there is one, and an empty record if the model has no node
    // table.
    if (row || !table)
        return row;
    row = table.newRecord();
    row.setID(node.id());
    row.setValue(pfnNodeName, node.value(pfn_SS_NodeName));
    row.setValue(pfnNodeType, node.value(pfnNodeType));
    // The parent is set only if it has a row here, so that no row refers to one that does not
    // exist.
    if (!node.isNull(pfnPID) && table.findByID(node.asInteger(pfnPID)))
        row.setValue(pfnPID, node.value(pfnPID));
    table.append(row);
    return row;
}

void TarnBidCompareModelBuilder::addJobCompareThread(const VelaRecord& node, TarnCompareThreadManager& manager) const
{
    const QString approvedFile = findJobFile(node);
    // Without a partner the unit is built from its approved file alone, with an empty path for the
    // submitted side. If that file is missing too, there is no task.
    if (!hasSubmittedPartner(node)) {
        if (fileExists(approvedFile))
            manager.addThread({}, unitTask(node, approvedFile));
        return;
    }

    const QString editorFolder = TarnSSEditFileUtils::getSSEditFilePath(m_in.provider->getVelaFilesPath());
    // The submitted file is named by the partner's ID: node 12 with partner 7 reads the file of
    // node 7.
    const QString submittedFile = TarnSSEditFileUtils::getSSEditVelaFilesPath(editorFolder) +
                                  getNodeModelFileName(nodeType(node), node.asInteger(pfn_SS_BidNodeID));
    if (approvedFile.isEmpty()) {
        // The unit is registered and renamed even if its submitted file is missing; only the task
        // is then left out.
        const QString newFile = registerSubmittedOnlyUnit(node);
        if (fileExists(submittedFile))
            manager.addThread(submittedFile, unitTask(node, newFile));
    } else if (fileExists(approvedFile) || fileExists(submittedFile)) {
        // One of the two files is enough here. With neither there is nothing to build the unit
        // from, and the whole build stops.
        manager.addThread(submittedFile, unitTask(node, approvedFile));
    } else {
        throw QuillException(QStringLiteral("当前工程不能转成审核！"));
    }
}

/// Returns the file that the unit will have.
QString TarnBidCompareModelBuilder::registerSubmittedOnlyUnit(const VelaRecord& node) const
{
    if (nodeType(node) == NodeType::BuildingEditor)
        m_in.provider->createBuildingEditorFile(node.id());
    else if (nodeType(node) == NodeType::BidEditor)
        m_in.provider->createBidEditorFile(node.id());
    else
        m_in.provider->createJobFile(node.id());
    nameAfterSubmittedNode(node);
    setIfPresent(node, pfnIsExistsQuillFile, true);

    // A file left over under the new node's name would pass for its approved side.
    QString file = findJobFile(node);
    deleteFile(file);
    return file;
}

void TarnBidCompareModelBuilder::afterBuildJobModel(VelaModel& unit, const VelaRecord& node, VelaRecord funcDataNode,
                                                    const QString& jobFile)
{
    if (!unit)
        return;
    // A unit that came from the submitted bid may have no row yet, and the reports stored at the
    // end need one.
    if (!funcDataNode)
        funcDataNode = ensureFuncDataBidNode(node);
    // A missing file means that the unit has no approved side, since registerSubmittedOnlyUnit has
    // deleted any leftover. The test must therefore come before the unit is saved below, which
    // creates the file. Such a unit takes its approved tax settings from the bid.
    if (!fileExists(jobFile)) {
        copyNodeIdentsFromSubmitted(node);
        setJobOptionEnum(unit, pfnTaxMethod, m_bidOptions.value(pfnTaxMethod));
        setJobOptionInteger(unit, pfnAdjustFileNo, m_bidOptions.value(pfnAdjustFileNo));
    }
    // The mirror case: without a partner it is the submitted settings that come from the bid.
    if (!hasSubmittedPartner(node)) {
        setJobOptionEnum(unit, pfn_SS_TaxMethod, m_bidOptions.value(pfn_SS_TaxMethod));
        setJobOptionInteger(unit, pfn_SS_AdjustFileNo, m_bidOptions.value(pfn_SS_AdjustFileNo));
    }
    storeJobHash(unit, node);
    saveJobPreview(unit, node);

    const VelaLoadStateScope loading(unit);
    syncUnitToBid(unit, node);
    unit.fetchCommand();
    QuillVelaUtils::saveModelToFile(unit, jobFile);
    // Reports kept from before the merge are dropped first, so that only those of the merged unit
    // remain.
    TarnReportUtils::forgetReports(funcDataNode);
    storeReports(unit, node, funcDataNode);
}

void TarnBidCompareModelBuilder::copyNodeIdentsFromSubmitted(const VelaRecord& node) const
{
    // Read under the partner's ID and written below under the node's own. If the submitted
    // provider has no such node, the identifiers are left as they are.
    const auto submitted = openNodeDataProvider(*m_submittedProvider, node.asInteger(pfn_SS_BidNodeID));
    if (!submitted)
        return;
    m_in.provider->setNodeClassificationID(node.id(), submitted->getClassificationID());
    m_in.provider->setNodeTemplateHash(node.id(), submitted->getTemplateHash());
    m_in.provider->setNodeTemplateHashIdent(node.id(), submitted->getTemplateHashIdent());
}

void TarnBidCompareModelBuilder::setJobOptionInteger(const VelaModel& unit, const QString& field, int value)
{
    if (const VelaField option = optionsOf(unit).findField(field))
        option.setValue(value);
}

/// A value that the enumerated field does not list is not written.
void TarnBidCompareModelBuilder::setJobOptionEnum(const VelaModel& unit, const QString& field, int value)
{
    const VelaField option = optionsOf(unit).findField(field);
    if (!option)
        return;
    const auto isValue = [value](const VelaEnumCaption& caption) { return caption.value == value; };
    // A field that is not an enumeration takes any value. For one that lists only 0 and 1, a value
    // of 2 leaves the option unchanged.
    if (option.schema().dataType() != VelaDataType::Enum || std::ranges::any_of(option.schema().captions(), isValue))
        option.setValue(value);
}

void TarnBidCompareModelBuilder::syncUnitToBid(const VelaModel& unit, const VelaRecord& node) const
{
    bool inUpdate = false;
    if (m_in.hookHost)
        m_in.hookHost->onQueryBeginUpdateOnSync(inUpdate);
    // The optional lets one scope span both the sync and the hook after it when the host asks for
    // that. It is committed only once both have finished, so an exception in either skips the
    // commit.
    std::optional<VelaUpdateScope> update;
    if (inUpdate)
        update.emplace(node.model());
    TarnBidSyncUtils::syncTarnModelToBidWithoutBidService(node, unit, {}, {}, QuillJobToBidType::Rebuild, m_in.product);
    if (m_in.hookHost)
        m_in.hookHost->onAfterSyncJobToBid(node, unit, m_in.product);
    if (update)
        update->commit();
}
