/*
 * Fills the cost preview of a budget-audit bid and finds the template files for it and for the
 * cost analysis. Loading starts at the project node, registers a cell plug-in and then lets the
 * framework load. The plug-in works out values for the node that the preview holds at that moment,
 * so both share the preview's current node. Template searches try the more specific places first
 * and accept a path only if its file exists, up to the last fallback.
 */
#include "TarnYSBidPreviewService.h"

#include "IQuillContextService.h"
#include "NimbFileUtils.h"
#include "QuillInstallPathUtils.h"
#include "TarnBidPreviceCostGridCellValueUtils.h"

namespace {

const QString c_sBidIndividualCostsPreviewTemplate =
    QStringLiteral("FolaFiles/ProjectPreview/Pibo_look_bid_individual_costs.FOLA");

VelaRecord projectNodeOf(IQuillBidProjectService* bid)
{
    return findNode(businessTable(bid->getProjModel(), ptnBidNode), NodeType::Project);
}

class TarnYSBidSourceassignValueToCellPlugin : public TarnBidCostCellPlugin
{
public:
    TarnYSBidSourceassignValueToCellPlugin(IQuillBidProjectService* bid, TarnYSBidPreviewService* preview)
        : TarnBidCostCellPlugin(bid, kBudget), m_preview(preview)
    {}

private:
    // Asked anew for each cell, so a node chosen later through setBidNodeRecord() shows in the
    // cells queried after that.
    VelaRecord previewedNode() const override { return m_preview->getBidNodeRecord(); }

    TarnYSBidPreviewService* m_preview;
};

} // namespace

QString TarnYSBidCostService::getBidCostAnalysisVelaFilePath()
{
    return regionalTemplateOrDefault(QStringLiteral("Bid/bidCost.VELA"));
}

QString TarnYSBidCostService::regionalTemplateOrDefault(const QString& relativePath)
{
    const IQuillContextService* context = m_project->getContextService();
    const QString installPath = context->getInstallPath();
    const QString region = context->getRegionName();
    // The relative path is appended as it stands, so each folder must end in a separator; the core
    // folder gets its own here.
    for (const QString& folder :
         {QuillInstallPathUtils::getTarnRegionVelaFilesPath(installPath, region),
          QuillInstallPathUtils::getTarnCorePath(installPath, region) + CVelaFilesFolderName + u'/'}) {
        if (QString path = folder + relativePath; fileExists(path))
            return path;
    }
    // The class name in this call is needed: a virtual call would lead back to this function and
    // recurse without end when neither file exists.
    return QuillBidCostService::getBidCostAnalysisVelaFilePath();
}

void TarnBidCostCellPlugin::assignValueToCell(int column, VelaRecord row, QVariant& value, VelaGridDataSource* grid)
{
    TarnBidPreviceCostGridCellValueUtils::previceCostGridonQueryCellValue(grid->dataColumn(column).identity(), row,
                                                                          previewedNode(), value, m_bid, m_isBudget);
}

VelaRecord TarnBidCostCellPlugin::previewedNode() const
{
    return projectNodeOf(m_bid);
}

TarnYSBidPreviewService::TarnYSBidPreviewService(IQuillBidProjectService* bid) : QuillBidPreviewService(bid)
{
    // LoadBidPreviewData() dereferences this file object without a test, so it has to exist from
    // construction on.
    m_previewFile = std::make_unique<TarnBuilderPreviewFile>();
}

void TarnYSBidPreviewService::LoadBidPreviewData()
{
    m_node = projectNodeOf(m_bid);
    // The plug-in is declared before the scope that lists its address, so it is destroyed after it
    // and the container's entry does not outlive its target.
    TarnYSBidSourceassignValueToCellPlugin auditColumns(m_bid, this);
    const QuillCellPluginScope listed(m_previewFile->getDataSourcassignValueToCellContianer(), &auditColumns);
    QuillBidPreviewService::LoadBidPreviewData();
}

QString TarnYSBidPreviewService::getPreviewTemplatePath()
{
    // The cast yields null when there is no plug-in or it is of another kind; the regional search
    // below then decides, as it does when the plug-in names a file that does not exist.
    if (auto* plugin = dynamic_cast<IQuillBidProjectServicePlugin*>(m_bid->getServicePlugin())) {
        if (QString path = plugin->getPreviewTemplate(previewedType()); fileExists(path))
            return path;
    }
    const IQuillContextService* context = m_bid->getContextService();
    return QuillInstallPathUtils::findTarnFile(context->getInstallPath(), context->getRegionName(),
                                               c_sBidIndividualCostsPreviewTemplate);
}

bool TarnYSBidPreviewService::checkNodeType(NodeType listed)
{
    return getServicePlugin()->checkNodeType(listed, previewedType());
}

std::unique_ptr<VelaGridDataSource> TarnYSBidPreviewService::getGridDataSourceModel(const NimbVector<VelaView>& views,
                                                                                    const QString&)
{
    // The template path passed in is ignored in favour of this class's own choice, which depends
    // on the type of the previewed node.
    return QuillBidPreviewService::getGridDataSourceModel(views, getPreviewTemplatePath());
}
