/*
 * Loads the models of a project, runs plug-ins around its commands and reacts to each logged
 * change. A command passes through setBeforeExecute() and setAfterExecute(); the latter commits to
 * m_commandLog, which calls back afterChange() to mark the data changed, run the after-change
 * plug-ins and, if wanted, write the edit log. openModel() has to come first, because the row
 * lookups throw without a model.
 */
#include "QuillProjectService.h"

#include "IQuillDataProvider.h"
#include "NimbFileUtils.h"
#include "QuillCommandScope.h"
#include "QuillException.h"
#include "QuillVelaUtils.h"

// The log only stores the callback here. It must not be called yet, as the plug-in lists it uses
// are declared after the log and are not constructed at that point.
QuillProjectService::QuillProjectService(IQuillServiceFacade* facade, IQuillContextService* context,
                                         INimbBizServiveRegionPluginFacade* regionFacade)
    : m_regionFacade(regionFacade), m_commandLog([this](const QString& command) { afterChange(command); }),
      m_facade(facade), m_context(context)
{}

void QuillProjectService::setBeforeExecute(const QString& command)
{
    if (m_needBeforeAndAfterExec)
        doBeforeExecute(command);
}

void QuillProjectService::setAfterExecute(const QString& command)
{
    if (m_needBeforeAndAfterExec)
        doAfterExecute(command);
    // Outside the condition, so steps are logged even with the hooks switched off, and after the
    // hooks, so that edits they make join the same step.
    m_commandLog.commit(command);
}

void QuillProjectService::deleteRecords(const QString& tableName, const QList<int>& ids)
{
    // Looked up before the command opens: with one unknown id among three, this throws before a
    // hook has run or a row has gone.
    const VelaRecordList records = findRecords(tableName, ids);
    QuillCommandScope command(this, QStringLiteral("DeleteRecords"));
    m_model.batchRemoveRecord(records);
    command.commit();
}

void QuillProjectService::close()
{
    if (m_servicePlugin)
        m_servicePlugin->unRegisterRegionPlugin();
    // A destructor may be calling, and the log goes with the working folder at the latest.
    if (m_model) {
        try {
            deleteFile(getProjLogFileName(modelFile()));
        } catch (const NimbException&) {
        }
    }
}

void QuillProjectService::doBeforeExecute(const QString& command)
{
    if (m_pluginFunction)
        forEachGrowing(*m_pluginFunction->getCommandPlugins(), [&](auto* plugin) { plugin->onBeforeExecute(command); });
}

void QuillProjectService::doAfterExecute(const QString& command)
{
    if (m_pluginFunction)
        forEachGrowing(*m_pluginFunction->getCommandPlugins(), [&](auto* plugin) { plugin->onAfterExecute(command); });
}

void QuillProjectService::doAfterOpenModel()
{
    forEachGrowing(m_afterOpenModelPlugins, [](auto* plugin) { plugin->onAfterOpenModel(); });
}

QString QuillProjectService::getProjLogFileName(const QString& modelFile)
{
    return extractFilePath(modelFile) + extractFileNameOnly(modelFile) + QStringLiteral(".log");
}

void QuillProjectService::openModel(VelaModel model, const QString& localFilePath, bool isNewProject)
{
    const IQuillDataProvider* provider = dataProvider();
    IQuillFuncDataService* funcData = getFuncDataService();
    // Function data and configuration that were set beforehand win over the provider's files; the
    // project model is loaded from modelFile() only when the caller passes none.
    if (!funcData->getFuncDataModel())
        funcData->setFuncDataModel(QuillShareVelaUtils::loadIfExists(provider->getFuncDataFile(), kLoadForEditing));
    if (!m_config)
        m_config = QuillShareVelaUtils::loadIfExists(provider->getConfigFile(), kLoadForEditing);
    m_model = model ? std::move(model) : QuillShareVelaUtils::loadVelaModel(modelFile(), kLoadForEditing);
    m_localFilePath = localFilePath;
    m_isNewProject = isNewProject;

    doAfterOpenModel();
    // Comes after the plug-ins, so that what they edit on opening is no step that could be undone.
    m_commandLog.reset(m_model);
}

void QuillProjectService::requireOpen() const
{
    if (!m_model)
        throw QuillException(QStringLiteral("工程没有打开"));
}

void QuillProjectService::requireSavable()
{
    requireOpen();
    if (isInCommand())
        throw QuillException(QStringLiteral("正在执行的命令结束之前，工程不能保存"));
}

VelaRecordList QuillProjectService::findRecords(const QString& tableName, const QList<int>& ids) const
{
    requireOpen();
    const VelaTable table = businessTable(m_model, tableName);
    if (!table)
        throw QuillException(QStringLiteral("没有表 %1").arg(tableName));

    VelaRecordList records;
    for (const int id : ids) {
        // Rows keep the order of `ids`, repeats included. The first id without a row throws, so a
        // caller gets no partial list.
        records.push_back(table.findByID(id));
        if (!records.back())
            throw QuillException(QStringLiteral("表 %1 中没有第 %2 行").arg(table.fullName()).arg(id));
    }
    return records;
}

void QuillProjectService::removeEditLog()
{
    deleteFile(getProjLogFileName(modelFile()));
}

IQuillProjectServicePlugin* QuillProjectService::setServicePlugin(std::unique_ptr<QuillProjectServicePlugin> plugin)
{
    m_servicePlugin = std::move(plugin);
    // Stored beforehand, so that getServicePlugin() already answers while the region's plug-in is
    // being created and loaded.
    m_servicePlugin->doRegisterRegionPlugin(this);
    return m_servicePlugin.get();
}

void QuillProjectService::afterChange(const QString& command)
{
    dataProvider()->setDataChanged(true);
    forEachGrowing(m_afterChangePlugins, [](auto* plugin) { plugin->onAfterChange(); });
    // Undo and redo also arrive here, so they add lines of their own instead of removing the
    // undone command's line.
    if (m_keepsEditLog)
        appendToFile(getProjLogFileName(modelFile()), command.toUtf8() + '\n');
}
