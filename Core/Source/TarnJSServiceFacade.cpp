/*
 * Creates the services, readers and providers of the settlement audit, and can derive a
 * stand-alone unit from one that is already open. The derivation builds a new model from the open
 * one, zeroes the submitted quantities of its blank rows, writes the new identity into a fresh
 * provider and only then opens a new service on the two. Configuration and function data models
 * are taken over from the open unit.
 */
#include "TarnJSServiceFacade.h"

#include "IQuillContextService.h"
#include "QuillBidSyncUtils.h"
#include "QuillException.h"
#include "QuillInstallPathUtils.h"
#include "TarnJSBidDataProvider.h"
#include "TarnJSBidProjectReader.h"
#include "TarnJSBidService.h"
#include "TarnJSJobProjectReader.h"
#include "TarnJSJobServices.h"
#include "TarnJobModelBuilder.h"
#include "TarnUtils.h"
#include "TarnYSJobService.h"

IQuillJobProjectReader* TarnJSServiceFacade::createJobProjectReader()
{
    return new TarnJSJobProjectReader(getNewJobService(), m_context, m_pluginFacades);
}

IQuillBidService* TarnJSServiceFacade::createBidService()
{
    return new TarnJSBidService(this, m_context, nullptr, m_pluginFacades);
}

IQuillBidProjectReader* TarnJSServiceFacade::createBidProjectReader()
{
    return new TarnJSBidProjectReader(this, getNewJobService(), m_context, m_pluginFacades);
}

IQuillJobDataProvider* TarnJSServiceFacade::createJobDataProvider(const QString& path, bool ownFolder, int jobID)
{
    return new TarnJSJobDataProvider(path, ownFolder, jobID);
}

IQuillBidDataProvider* TarnJSServiceFacade::createBidDataProvider()
{
    return new TarnJSBidDataProvider;
}

IQuillJobService* TarnJSServiceFacade::createHTWJobService(VelaRecord jobNode, IQuillService* owner)
{
    return new TarnJSHTWJobService(this, m_context, owner, m_pluginFacades, std::move(jobNode));
}

IQuillJobService* TarnJSServiceFacade::createHTNJobService(VelaRecord jobNode, IQuillService* owner)
{
    return new TarnJSHTNJobService(this, m_context, owner, m_pluginFacades, std::move(jobNode));
}

IQuillJobService* TarnJSServiceFacade::createYSJobService(VelaRecord jobNode, IQuillService* owner)
{
    return new TarnYSJobService(this, m_context, owner, m_pluginFacades, std::move(jobNode));
}

IQuillJobService* TarnJSServiceFacade::newHTWJobServiceFromJob(IQuillJobService* source)
{
    IQuillJobProjectService& original = *source->getJobProjectService();
    // The build reads the model in memory, so a unit that is not open is refused before anything
    // is created.
    if (!original.getProjModel())
        throw QuillException(QStringLiteral("作为起点的单位工程没有打开"));

    // Service and provider stay in smart pointers so that an exception in the steps below frees
    // them. The provider is released only into open, which is told to own it, and the service only
    // on return.
    std::unique_ptr<IQuillJobService> job(createHTWJobService({}, source->getOwner()));
    std::unique_ptr<IQuillJobDataProvider> provider(
        createJobDataProvider({}, QuillJobDataProvider::kOwnFolder, IQuillJobDataProvider::kStandAlone));
    const VelaModel unit = buildJobModelFromSource(original.getProjModel());
    clearSubmittedQuantityOfBlankItems(unit);
    identifyNewUnit(*provider, unit, original.getJobProvider()->getRegion());

    IQuillJobProjectService& project = *job->getJobProjectService();
    // Work type, configuration and function data are set before open, so that opening finds them
    // in place.
    project.setWorkType(QuillWorkType::Deriving);
    project.setConfigModel(original.getConfigModel());
    project.getFuncDataService()->setFuncDataModel(original.getFuncDataService()->getFuncDataModel());
    job->open(provider.release(), unit, original.getLocalFilePath(), {.isNewProject = true, .ownsProvider = true});
    return job.release();
}

VelaModel TarnJSServiceFacade::buildJobModelFromSource(VelaModel source)
{
    TarnJobModelBuilder builder(getNewJobService(), m_context, TarnProductType::Settlement, kTransFromOpenUnit, {},
                                nullptr, {});
    return builder.buildModel(source, {.copySS = true, .templateForEditing = true, .fireAfterHook = false});
}

void TarnJSServiceFacade::clearSubmittedQuantityOfBlankItems(const VelaModel& unit)
{
    // Both fields must be NULL: an item with a description but no code keeps its submitted
    // quantity.
    const QString isBlank = QStringLiteral("(%1 is NULL) and (%2 is NULL)").arg(pfnCode, pfnDescription);
    for (const QString& table : {ptnFBFXBQItem, ptnCSXMMeasureItem}) {
        for (const VelaRecord& item : businessTable(unit, table).createRecordList(isBlank)) {
            // Number and expression are written together, so that the text never disagrees with
            // the quantity it stands for.
            item.setAsFloat(pfn_SS_Quantity, 0);
            item.setAsString(pfn_SS_QuantityExpr, QStringLiteral("0"));
        }
    }
}

// Without this the unit, once saved or taken into a bid, would pass for a budget's and for stale.
void TarnJSServiceFacade::identifyNewUnit(IQuillJobDataProvider& provider, const VelaModel& unit,
                                          const QString& region) const
{
    QuillProjectOverview{.module = TarnProductType::Settlement, .isAudit = true, .isStandAlone = true, .region = region}
        .write(provider.getWorkPath());
    provider.setRegion(region);

    // The build has just taken its template from this classification.
    const auto* audit = TarnUtils::getJobClassificationConfig(unit, m_context, TarnProductType::Settlement);
    // The audit qualifier is put in front of identHTWBQEsti. The same identifier then looks up two
    // hashes, the audit one here and the plain one below.
    const QString ident = audit->getQualifier() + identHTWBQEsti;
    provider.setTemplateHashIdent(ident);
    provider.setIdentValue(c_sINTarnHash, audit->getIdentHash(ident, kTemplateHash));

    IQuillRegionConfigs* configs = m_context->getRegionConfigs(QuillStrUtils::getEnglishRegion(region));
    // Without configurations for the region, or without a plain settlement one among them, the
    // classification ID and the template hash are not written; the identifier and the audit hash
    // are already stored by then.
    if (IQuillClassificationConfig* plain = configs ? configs->getPlainConfig(QuillModule::Settlement) : nullptr) {
        provider.setClassificationID(plain->forPricing(QuillShareJobInfoUtils::getEstiType(unit))->getID());
        provider.setTemplateHash(plain->getIdentHash(ident, kTemplateHash));
    }
}
