#include "QuillPreviewService.h"

#include "IQuillContextService.h"
#include "IQuillDataProvider.h"
#include "QuillInstallPathUtils.h"
#include "QuillVelaUtils.h"

namespace {

class WithoutEditorUnits : public IQuillPreviewServicePlugin
{
public:
    bool checkNodeType(NodeType listed, NodeType) override
    {
        return listed != NodeType::BidEditor && listed != NodeType::BuildingEditor;
    }
};

QString previewFileOf(IQuillBidProjectService* bid)
{
    return bid->getBidDataProvider()->getWorkPath() + c_sPreviewFileName;
}

} // namespace

QuillProjectInfo QuillProjectInfoService::getProjectInfo()
{
    QuillProjectInfo info;
    for (const VelaRecord& row : businessTable(m_project->getProjModel(), ptnProjectInfo).records())
        info.append({row.asString(pfnDescription), row.asString(pfnContent)});
    return info;
}

void QuillBidCostService::LoadBidCostAnalysisData()
{
    m_model = QuillShareVelaUtils::loadVelaModel(getBidCostAnalysisVelaFilePath(), kLoadPlain);
    const VelaTable costs = businessTable(m_model, ptnBidCost);
    QuillVelaUtils::replaceRows(costs, businessTable(m_project->getProjModel(), ptnBidNode));
    if (!costs.hasField(pfnDeltaAmount))
        return;
    for (const VelaRecord& row : costs.records())
        row.setValue(pfnDeltaAmount, row.evalExpr(QStringLiteral("FRound(Amount - _SS_Amount, 2)")));
}

QString QuillBidCostService::getBidCostAnalysisVelaFilePath()
{
    const IQuillContextService* context = m_project->getContextService();
    return QuillInstallPathUtils::getYarvCorePath(context->getInstallPath(), context->getRegionName()) +
           QStringLiteral("VelaFiles/Bid/bidCost.VELA");
}

IQuillPreviewServicePlugin* QuillBasePrevicewService::getServicePlugin() const
{
    static WithoutEditorUnits standard;
    auto* regional = m_region.as<IQuillPreviewServicePlugin>();
    return regional ? regional : &standard;
}

void QuillBidPreviewService::init(IQuillBidCostService* cost, IQuillProjectInfoService* projectInfo)
{
    m_cost = cost;
    m_projectInfo = projectInfo;
}

void QuillBidPreviewService::LoadBidPreviewData()
{
    LoadBidProjectInfoData();
    LoadBidCostData();
}

void QuillBidPreviewService::doSavePreview()
{
    m_previewFile->updataPreviewBidNode(m_bid->getProjModel(), previewFileOf(m_bid));
}

void QuillBidPreviewService::LoadBidProjectInfoData()
{
    m_info = m_projectInfo->getProjectInfo();
}

void QuillBidPreviewService::LoadBidCostData()
{
    QStringList listedTypes{QStringLiteral("false")};
    for (int type = 0; type <= static_cast<int>(NodeType::BuildingEditor); ++type) {
        if (checkNodeType(static_cast<NodeType>(type)))
            listedTypes.append(QStringLiteral("(NodeType = %1)").arg(type));
    }
    m_cost->LoadBidCostAnalysisData();
    const VelaView view =
        businessTable(m_cost->getBidCostModel(), ptnBidCost).createStaticView(listedTypes.join(QLatin1String(" or ")));
    m_grid = m_previewFile->buildGrid(*getGridDataSourceModel({view}, getPreviewTemplatePath()));
}

std::unique_ptr<VelaGridDataSource> QuillBidPreviewService::getGridDataSourceModel(const NimbVector<VelaView>& views,
                                                                                   const QString& templatePath)
{
    return std::make_unique<VelaGridDataSource>(views, NimbGridSetting::load(templatePath));
}

void QuillJobPreviewService::doSavePreview()
{
    IQuillBidProjectService* bid = m_job->getBidProjectService();
    if (bid && fileExists(previewFileOf(bid))) {
        m_previewFile->doSaveJobPreviewSyncBid(bid->getProjModel(), m_job->getProjModel(), m_job->getID(),
                                               previewFileOf(bid), m_job->getContextService());
    }
}
