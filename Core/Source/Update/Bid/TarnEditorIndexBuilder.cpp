/*
 * Builds the index model for the editor folder of a converted bid. It takes the model held by the
 * editor's index provider, replaces the rows of a fixed list of tables with those of the installed
 * template, and fills the node tree from the editor's own bid file. The steps pass one model
 * along, which is written to disk at the very end. An index folder that exists beforehand ends the
 * run before any step has changed the model.
 */
#include "TarnEditorIndexBuilder.h"

#include "IQuillContextService.h"
#include "QuillDebugLogUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"
#include "TarnSSEditFileUtils.h"
#include "VelaScopes.h"
#include "VelaView.h"

namespace {

const QString kTemplateName = QStringLiteral("IndexTpl.VELA");

/// Each before those that refer to it.
const QStringList kIndexTables{ptnIndexFee,      ptnIndexTrade,      ptnTradeTypeDict,
                               ptnEconomyIndex,  ptnQuantityIndex,   ptnResourceIndex,
                               ptnBQIndexDetail, ptnNormIndexDetail, ptnResourceIndexDetail};

VelaTable tableOf(const VelaModel& model, const QString& name)
{
    return model.database(0).findTable(name);
}

bool isOutsideContractNode(const VelaRecord& node)
{
    return valueIfPresent(node, pfnJS_HTType).toInt() != kWithinContract;
}

bool isEditorUnit(const VelaRecord& node)
{
    return nodeType(node) == NodeType::BidEditor || nodeType(node) == NodeType::BuildingEditor;
}

} // namespace

TarnEditorIndexBuilder::TarnEditorIndexBuilder(QString editorFolder, const IQuillContextService& context)
    : m_editorFolder(std::move(editorFolder)), m_context(context)
{}

void TarnEditorIndexBuilder::initIndexBidNodeTbl(IQuillBidDataProvider& editor) const
{
    try {
        const VelaModel index = createEditorIndexModel(editor);
        // Leaves the function normally, so the handler below, which deletes the index folder, does
        // not run for a folder that was there already.
        if (!index)
            return;
        copyTplModelToIndexModel(loadIndexTemplateModel(), index);
        copyBidNodes(index);
        QuillVelaUtils::saveModelToFile(index, getEditorIndexModelFile());
    } catch (...) {
        // Logged before the folder goes, then rethrown unchanged, so the caller still gets the
        // original exception.
        QuillDebugLogUtils::getInstance()->log(currentFailureText(), "TarnEditorIndexBuilder::initIndexBidNodeTbl");
        deleteTree(getEditorIndexPath());
        throw;
    }
}

// Nothing is saved here: the model is saved once it is complete, and a failure before that removes the folder.
VelaModel TarnEditorIndexBuilder::createEditorIndexModel(IQuillBidDataProvider& editor) const
{
    if (directoryExists(getEditorIndexPath()))
        return {};
    return editor.getIndexDataProvider()->getIndexModel();
}

VelaModel TarnEditorIndexBuilder::loadIndexTemplateModel() const
{
    const QString installed =
        QuillInstallPathUtils::getIndexCorePath(m_context.getInstallPath(), m_context.getRegionName()) +
        QLatin1String("Model/") + kTemplateName;
    constexpr bool kKeepExisting = false;
    copyFile(installed, getEditorIndexPath() + kTemplateName, kKeepExisting);
    return QuillShareVelaUtils::loadVelaModel(getEditorIndexPath() + kTemplateName, kLoadPlain);
}

void TarnEditorIndexBuilder::copyTplModelToIndexModel(const VelaModel& indexTemplate, const VelaModel& index)
{
    VelaUpdateScope update(index);
    for (const QString& name : kIndexTables)
        QuillVelaUtils::replaceRows(tableOf(index, name), tableOf(indexTemplate, name));
    update.commit();
}

void TarnEditorIndexBuilder::copyBidNodes(const VelaModel& index) const
{
    const VelaModel bid = QuillShareVelaUtils::loadVelaModel(
        TarnSSEditFileUtils::getSSEditVelaFilesPath(m_editorFolder) + CBidFile, kLoadPlain);
    const QVariant dictionary = valueIfPresent(VelaPropTable(tableOf(index, ptnOption)), pfnCalcInfoDictID);
    const VelaTable nodes = tableOf(index, ptnBidNode);
    nodes.clear();
    // Tree order puts a parent into the new table before its children, which the lookup by parent
    // ID below depends on.
    for (const VelaRecord& source : recordsInTreeOrder(tableOf(bid, ptnBidNode))) {
        if (isOutsideContractNode(source))
            continue;
        const VelaRecord node = nodes.newRecord();
        node.assign(source);
        // Has to follow assign, which would otherwise put the source's value back. Without such an
        // option in the index model, the node keeps what assign brought.
        if (dictionary.isValid())
            node.setValue(pfnCalcInfoDictID, dictionary);
        const VelaRecord parent = isEditorUnit(source) ? nodes.findByID(source.asInteger(pfnPID)) : VelaRecord();
        // An editor unit goes directly behind its parent: with the parent at position 1 it is
        // inserted at 2, and what stood there moves down. Other nodes, and an editor unit whose
        // parent was not copied, go to the end.
        nodes.insert(parent ? parent.recNo() + 1 : nodes.recordCount(), node);
    }
}
