#include "QuillProjectReader.h"

#include "IQuillProgressForm.h"
#include "NimbZipFile.h"
#include "QuillBidDataProvider.h"
#include "QuillException.h"
#include "QuillJobDataProvider.h"
#include "QuillProjectTemplates.h"
#include "QuillUpdateServiceMgr.h"
#include "QuillVelaUtils.h"

QuillProjectReader::QuillProjectReader(IQuillContextService* context, NimbPluginFacades* pluginFacades)
    : m_context(context), m_pluginFacades(pluginFacades)
{}

bool QuillProjectReader::checkProjectNeedUpdate(const QString& workPath)
{
    const QuillProjectTemplates templates(m_context, workPath);
    QuillBidDataProvider bid;
    bid.setWorkPath(workPath);
    if (fileExists(bid.getBidFile()))
        return templates.isProjectStale(bid);
    const QuillJobDataProvider unit(workPath, QuillJobDataProvider::kGivenFolder);
    return fileExists(unit.getJobVelaFile()) && templates.isUnitStale(unit);
}

QuillUpdateServiceMgr* QuillProjectReader::creatUpdateServiceMgr(IQuillContextService* context,
                                                                 NimbPluginFacades* pluginFacades,
                                                                 IQuillDataProvider* provider)
{
    return new QuillUpdateServiceMgr(context, pluginFacades, provider);
}

std::unique_ptr<IQuillUpdateService> QuillProjectReader::createPlainUpdateService(IQuillDataProvider* provider)
{
    const std::unique_ptr<QuillUpdateServiceMgr> manager(creatUpdateServiceMgr(m_context, m_pluginFacades, provider));
    std::unique_ptr<IQuillUpdateService> service(manager->getUpdateService());
    service->loadPlugins();
    return service;
}

void QuillProjectReader::runRead(const QString& path, const std::function<void()>& read)
{
    m_fileName = path;
    m_showingProgress = false;
    m_oldModel = {};
    m_funcDataModel = {};
    try {
        read();
    } catch (const VelaException& exception) {
        throw QuillException(path + QStringLiteral(": ") + exception.message());
    }
}

void QuillProjectReader::openWithPassword(const std::function<void(const QString&)>& open) const
{
    try {
        open({});
    } catch (const NimbException& exception) {
        if (exception.code() != NimbZipFile::kWrongPassword || !m_queryPassword)
            throw;
        open(m_queryPassword(m_fileName));
    }
}

bool QuillProjectReader::isOldGenerationFile() const
{
    const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(m_fileName);
    return kind && kind->generation == QuillFileKind::kOldestGeneration;
}

void QuillProjectReader::beginAuditUpgradeProgress(QuillReadFlags flags)
{
    m_showingProgress = flags.showProgress;
    if (IQuillProgressForm* form = flags.showProgress ? getTarnProgressObject() : nullptr)
        form->beginProgress(c_sUpdateProgressTitle);
}

void QuillProjectReader::runPlainUpdate(IQuillDataProvider& provider, QuillReadFlags flags,
                                        const std::function<void(IQuillUpdateService&)>& update)
{
    if (m_openPlugin)
        m_openPlugin->doUpdateProgress(c_sUpdateProgressTitle, 0);
    const std::unique_ptr<IQuillUpdateService> service = createPlainUpdateService(&provider);
    if (isOldGenerationFile())
        service->setUpdateType(QuillUpdateType::OldGeneration);
    if (flags.showProgress)
        service->setPopupProgressForm(getTarnProgressObject());
    service->setOldProjModel(m_oldModel);
    update(*service);
    provider.setDataChanged(true);
}

void QuillProjectReader::loadFuncData(const IQuillDataProvider& provider)
{
    QuillProjectTemplates(m_context, provider.getWorkPath()).provideFuncData(provider);
    m_funcDataModel = QuillShareVelaUtils::loadVelaModel(provider.getFuncDataFile(), kLoadForEditing);
}

void QuillProjectReader::addWarning(QString& error, const QString& text) const
{
    if (!error.isEmpty())
        error += u'\n';
    error += m_fileName + QStringLiteral(": ") + text;
}
