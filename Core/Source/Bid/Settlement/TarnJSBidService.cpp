#include "TarnJSBidService.h"

#include "IQuillContextService.h"
#include "QuillInstallPathUtils.h"
#include "TarnJSBidProjectService.h"
#include "TarnYSBidPreviewService.h"

namespace {

const QString c_sJSBidCostPreviewTemplate = QStringLiteral("FolaFiles/ProjectPreview/JS_BidCost.FOLA");

class TarnJSBidSourceassignValueToCellPlugin : public TarnBidCostCellPlugin
{
public:
    explicit TarnJSBidSourceassignValueToCellPlugin(IQuillBidProjectService* bid)
        : TarnBidCostCellPlugin(bid, kSettlement)
    {}
};

} // namespace

TarnJSBidPreviewService::TarnJSBidPreviewService(IQuillBidProjectService* bid) : JorvBidPreviewService(bid)
{
    m_previewFile = std::make_unique<TarnBuilderPreviewFile>();
}

QString TarnJSBidPreviewService::getPreviewTemplatePath()
{
    const IQuillContextService* context = m_bid->getContextService();
    return QuillInstallPathUtils::findTarnFile(context->getInstallPath(), context->getRegionName(),
                                               c_sJSBidCostPreviewTemplate);
}

void TarnJSBidPreviewService::LoadBidCostData()
{
    TarnJSBidSourceassignValueToCellPlugin auditColumns(m_bid);
    const QuillCellPluginScope listed(m_previewFile->getDataSourcassignValueToCellContianer(), &auditColumns);
    QuillBidPreviewService::LoadBidCostData();
}

IQuillBidPreviewService* TarnJSBidServiceContainer::getBidPreviewService()
{
    return ensurePreviewService<TarnJSBidPreviewService>();
}

IQuillBidProjectService* TarnJSBidService::getBidProjectService()
{
    return ensureProjectService<TarnJSBidProjectService>();
}

IQuillBidServiceContioner* TarnJSBidService::getBidServiceContainer()
{
    return ensureContainer<TarnJSBidServiceContainer>();
}

ITarnJSBidServiceContainer* TarnJSBidService::getJSBidServiceContainer()
{
    return dynamic_cast<ITarnJSBidServiceContainer*>(getBidServiceContainer());
}

ITarnJSBidProjectService* TarnJSBidService::getJSBidProjectService()
{
    return dynamic_cast<ITarnJSBidProjectService*>(getBidProjectService());
}
