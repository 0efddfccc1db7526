/*
 * Carries the project models and the function data from the service into the handler at the start,
 * and back again in `finish`.
 */
#include "TarnUpdateModelHandler.h"

TarnUpdateModelHandler::TarnUpdateModelHandler(TarnBaseUpdateService* service, IQuillProgressForm* progressForm)
    : QuillBaseUpdateModelHandler(service), m_in(service->inputs()), m_progressForm(progressForm),
      m_oldFuncData(service->getOldFuncDataModel()), m_newFuncData(service->getNewFuncDataModel())
{
    setNewModel(service->getNewProjModel());
    setOldModel(service->getOldProjModel());
}

void TarnUpdateModelHandler::finish()
{
    m_service->setNewProjModel(m_newModel);
    m_service->setOldProjModel(m_oldModel);
    // Without new function data the old one serves as both.
    m_service->setNewFuncDataModel(m_newFuncData ? m_newFuncData : m_oldFuncData);
    m_service->setOldFuncDataModel(m_oldFuncData);
}
