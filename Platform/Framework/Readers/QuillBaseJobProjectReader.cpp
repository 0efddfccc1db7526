#include "QuillBaseJobProjectReader.h"

#include "IQuillUpdateService.h"
#include "QuillJobDataProvider.h"
#include "QuillProjectTemplates.h"
#include "QuillVelaUtils.h"

void QuillBaseJobProjectReader::read(const QString& path, QString& error, QuillReadFlags flags, VelaModel funcData,
                                     IQuillJobDataProvider** provider)
{
    m_jobModel = {};
    runRead(path, [&] {
        if (!openProvider(provider))
            return addWarning(error, QStringLiteral("holds no stand-alone unit project"));
        if (QString log; logFileExist(m_provider->getVelaFilesPath(), log))
            addWarning(error, QStringLiteral("the edit log %1 is not replayed").arg(extractFileName(log)));
        m_jobModel = QuillShareVelaUtils::loadVelaModel(m_provider->getJobVelaFile(), kLoadForEditing);
        upgradeIfNeeded(flags);
        if (funcData)
            m_funcDataModel = funcData;
        else
            loadFuncData(*m_provider);
    });
}

bool QuillBaseJobProjectReader::openProvider(IQuillJobDataProvider** provider)
{
    if (provider)
        *provider = nullptr;
    m_provider = nullptr;
    m_ownProvider.reset();

    std::unique_ptr<IQuillJobDataProvider> opened;
    openWithPassword([&](const QString& password) {
        opened.reset(createJobDataProvider(getFileName(), QuillJobDataProvider::kOwnFolder, password,
                                           IQuillJobDataProvider::kStandAlone));
        if (!opened->loadFromFile(getFileName()))
            opened.reset();
    });
    m_provider = opened.get();
    if (provider)
        *provider = opened.release();
    else
        m_ownProvider = std::move(opened);
    return m_provider != nullptr;
}

void QuillBaseJobProjectReader::upgradeIfNeeded(QuillReadFlags flags)
{
    const QuillProjectTemplates templates(m_context, m_provider->getWorkPath());
    if (!isOldGenerationFile() && !(flags.upgrade && templates.isUnitStale(*m_provider)))
        return;
    if (templates.overview().isAudit && !isOldGenerationFile()) {
        m_oldModel = m_jobModel.clone();
        beginAuditUpgradeProgress(flags);
        return;
    }
    m_oldModel = m_jobModel;
    fixSummaryBaseAmount(m_oldModel);
    runPlainUpdate(*m_provider, flags, [&](IQuillUpdateService& service) {
        QString message;
        service.updateJob(QuillUpdateKind::Unit, nullptr, message);
        m_jobModel = service.getNewProjModel();
    });
}

IQuillJobDataProvider* QuillBaseJobProjectReader::createJobDataProvider(const QString& path, bool ownFolder,
                                                                        const QString& password, int jobID)
{
    auto provider = std::make_unique<QuillJobDataProvider>(path, ownFolder, jobID);
    provider->setPassWord(password);
    return provider.release();
}
