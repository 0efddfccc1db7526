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
    reportProgress(20);
    updateFBFXNormItem();
    reportProgress(30);
    updateFBFXLMMDetail();
    reportProgress(40);

    updateCSXMMeasureItem();
    reportProgress(45);
    updateCSXMNormItem();
    reportProgress(50);
    updateCSXMLMMDetail();
    reportProgress(55);

    updateOtherItem();
    matchProvisionalDetails();
    updateDayWorkItem();
    reportProgress(60);

    copySubmittedResourceFields();
    updateResourceAmounts();
    addSubmittedMixResDetails();
    reportProgress(65);

    updateSummary();
    updateTradeSummaries();
    copyTable(ptnDeltaRes, ptnDeltaRes);
    dealProjectInfo();
    dealProjectAttr();
    reportProgress(75);

    updateCostIndex();
    updateProjectIndexInfo();
    reportProgress(85);

    updateExtraExpense();
    copyTable(ptnContractBQItem, ptnContractBQItem);
    copyTable(ptnAuditingLink, ptnAuditingLink);
    TarnUtils::setOptionTblValue(m_newModel);
    reportProgress(90);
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

void TarnOldModelUpdateHandler::reportProgress(int percentage)
{
    if (m_progress)
        m_progress->doUpdateProgress(QStringLiteral("单位工程升级"), percentage);
}
