/*
 * Rebuilds a unit against the reference template. updateJob() hands the work to
 * TarnUpdateNewJobModelHandler, which builds m_newModel from m_oldModel, fills it from the editor
 * copy and has it saved. The hash check, the plugins and the saving belong to the service; the
 * handler supplies the models.
 */
#include "TarnNewJobUpdateService.h"

#include "IQuillContextService.h"
#include "TarnModelBuilder.h"
#include "TarnNewModelUpdateHandler.h"

bool TarnNewJobUpdateService::updateJob(QuillUpdateKind, QMutex* mutex, QString&)
{
    setUpdateType(QuillUpdateType::CurrentGeneration);
    return TarnUpdateNewJobModelHandler(mutex, m_progressForm, this).execute();
}

// The service is dereferenced here and kept by reference, so it must not be null and must outlive
// the handler.
TarnUpdateNewJobModelHandler::TarnUpdateNewJobModelHandler(QMutex* mutex, IQuillProgressForm* progressForm,
                                                           TarnNewJobUpdateService* service)
    : TarnUpdateModelHandler(service, progressForm), m_mutex(mutex), m_unit(*service)
{}

void TarnUpdateNewJobModelHandler::prepare()
{
    loadIfEmpty(m_oldModel, m_unit.provider()->getJobVelaFile());
    loadIfEmpty(m_oldFuncData, m_unit.provider()->getFuncDataFile());
}

bool TarnUpdateNewJobModelHandler::isUpToDate()
{
    // The check also leaves the new hash in the service for saveRebuiltUnit() to store, so it has
    // to run before afterUpdate().
    return !checkNeedUpdate();
}

void TarnUpdateNewJobModelHandler::beforeUpdate()
{
    // For a unit of a bid, the bid's service has asked.
    if (!m_unit.node())
        m_unit.requireConsent(m_unit.provider());
    m_unit.doBeforeModelUpdate(m_unit.provider(), m_unit.node(), m_oldModel, m_in.reference);
}

bool TarnUpdateNewJobModelHandler::updateModel()
{
    VelaModel source = m_oldModel;
    m_newModel = execJobOldModelToNewModelBuilder(m_in.context, source, m_in.reference, m_in.product, m_unit.node(),
                                                  m_in.transData, m_progressForm);
    return true;
}

void TarnUpdateNewJobModelHandler::afterUpdate()
{
    // Changes from the editor copy and the plugins have to be in m_newModel before it is written
    // to the file.
    updateEditorJobModel();
    m_unit.saveRebuiltUnit(m_newModel, m_mutex);
}

void TarnUpdateNewJobModelHandler::updateEditorJobModel()
{
    const VelaRecord& node = m_unit.node();
    // For a stand-alone unit the type has no effect, since loadEditorModel() then uses one fixed
    // file name.
    const VelaModel editor = m_unit.loadEditorModel(node ? nodeType(node) : NodeType::Unit);
    m_unit.fireAfterModelUpdatePlugins(m_unit.provider(), node, m_newModel, editor, m_in.reference);
    TarnNewModelUpdateHandler(m_in.reference, m_newModel, editor, nullptr, m_in.context->getInstallPath()).execute();
    m_unit.fireAfterUpdatePlugins(m_unit.provider(), node, m_newModel, editor, m_in.reference);
}
