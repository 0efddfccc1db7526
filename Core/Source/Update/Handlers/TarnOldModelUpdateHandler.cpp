#include "TarnOldModelUpdateHandler.h"

#include "IQuillUpdateService.h"
#include "TarnBidUpdateHandler.h"
#include "TarnUtils.h"

TarnOldModelUpdateHandler::TarnOldModelUpdateHandler(VelaModel oldModel, VelaModel newModel, VelaModel submitted,
                                                     IQuillUpdateProgressPlugin* progress, const QString& installPath)
    : m_oldModel(std::move(oldModel)), m_newModel(std::move(newModel)), m_submitted(std::move(submitted)),
      m_progress(progress), m_installPath(installPath)
{}

void TarnOldModelUpdateHandler::execute()
{
    dealOption();
    dealAuditingProcessInfo();
    dedupAuditingDB();

    updateFBFXBQItem();
    reportProgress(Done::BillItems);
    updateFBFXNormItem();
    reportProgress(Done::NormItems);
    updateFBFXLMMDetail();
    reportProgress(Done::MaterialDetails);

    updateCSXMMeasureItem();
    reportProgress(Done::MeasureItems);
    updateCSXMNormItem();
    reportProgress(Done::MeasureNormItems);
    updateCSXMLMMDetail();
    reportProgress(Done::MeasureMaterialDetails);

    updateOtherItem();
    matchProvisionalDetails();
    updateDayWorkItem();
    reportProgress(Done::OtherItems);

    copySubmittedResourceFields();
    updateResourceAmounts();
    addSubmittedMixResDetails();
    reportProgress(Done::Resources);

    updateSummary();
    updateTradeSummaries();
    copyTable(ptnDeltaRes, ptnDeltaRes);
    dealProjectInfo();
    dealProjectAttr();
    reportProgress(Done::Summaries);

    updateCostIndex();
    updateProjectIndexInfo();
    reportProgress(Done::Indexes);

    updateExtraExpense();
    copyTable(ptnContractBQItem, ptnContractBQItem);
    copyTable(ptnAuditingLink, ptnAuditingLink);
    TarnUtils::setOptionTblValue(m_newModel);
    reportProgress(Done::Rest);
}

void TarnOldModelUpdateHandler::dealOption()
{
    if (const VelaPropTable options = optionsOf(m_newModel)) {
        setIfPresent(options, pfnShowLMMDetail, false);
        if (valueIfPresent(options, pfnIsUpdateBQOrMeause).toBool())
            options.setAsBoolean(pfnIsUpdateBQOrMeause, false);
        markUpdateFromOld(options);
    }
    dealTableSSFields(ptnOption);
}

void TarnOldModelUpdateHandler::markUpdateFromOld(const VelaPropTable& options)
{
    setIfPresent(options, pfnIsUpdateFromTarn4, true);
}

void TarnOldModelUpdateHandler::dealTableSSFields(const QString& tableName)
{
    TarnBidUpdateHandler(m_oldModel, m_newModel, m_submitted).dealTableSSFields(tableName);
}

void TarnOldModelUpdateHandler::reportProgress(Done done)
{
    if (m_progress)
        m_progress->doUpdateProgress(QStringLiteral("单位工程升级"), static_cast<int>(done));
}
