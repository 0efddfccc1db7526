/*
 * Brackets edits to a project between the service's before and after steps, with a model
 * transaction inside them that has ended, kept or rolled back, before the closing steps run.
 */
#include "QuillCommandScope.h"

#include "QuillDebugLogUtils.h"
#include "QuillException.h"

QuillCommandScope::QuillCommandScope(IQuillProjectService* project, QString name)
    : m_project(project), m_name(std::move(name))
{
    if (!m_project->getProjModel())
        throw QuillException(QStringLiteral("工程没有打开"));
    m_project->setBeforeExecute(m_name);
    m_transaction.emplace(m_project->getProjModel());
}

QuillCommandScope::~QuillCommandScope()
{
    if (!m_transaction)
        return;
    m_transaction.reset();
    try {
        m_project->setAfterExecute(m_name);
    } catch (...) {
        // The failure that ended the command is the one that the caller must hear of.
        QuillDebugLogUtils::getInstance()->log(currentFailureText(), "QuillCommandScope::~QuillCommandScope");
    }
}

void QuillCommandScope::commit()
{
    m_transaction->commit();
    // Emptied before the closing steps, so that if these throw, the destructor returns early and
    // does not close the command a second time.
    m_transaction.reset();
    m_project->setAfterExecute(m_name);
}
