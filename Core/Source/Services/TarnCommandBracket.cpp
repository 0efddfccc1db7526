/*
 * Tracks the outermost command and drives the delete cache and the undo step with it. The service
 * template opens the bracket, starts caching, and at the command's end restores the cached rows
 * before it closes the bracket.
 */
#include "TarnCommandBracket.h"

#include "NimbStrUtils.h"
#include "TarnDeleteHandleCenter.h"

TarnCommandBracket::TarnCommandBracket(ITarnProjectService* owner) : m_owner(owner) {}

TarnCommandBracket::~TarnCommandBracket() = default;

void TarnCommandBracket::open(const QString& command)
{
    m_isOpen = true;
    m_command = command;
}

bool TarnCommandBracket::isEndedBy(const QString& command) const
{
    return sameText(command, m_command);
}

void TarnCommandBracket::close()
{
    m_isOpen = false;
    m_command.clear();
}

void TarnCommandBracket::startCaching()
{
    const VelaModel project = m_owner->getProjModel();
    if (!project)
        return;
    // Made once, from the model of the first caching command, and then started again for each
    // later one.
    if (!m_center)
        m_center = std::make_unique<TarnDeleteHandleCenter>(m_owner, project);
    m_center->start();
    // Holds the undo step open until completeUndoStep() or stopCaching() completes it.
    setStepComplete(false);
}

void TarnCommandBracket::stopCaching()
{
    if (!m_center)
        return;
    m_center->stop();
    setStepComplete(true);
    m_isOpen = false;
}

void TarnCommandBracket::restore()
{
    if (m_center)
        m_center->restore(m_owner);
}

void TarnCommandBracket::completeUndoStep()
{
    if (m_owner->getProjModel())
        setStepComplete(true);
}

VelaModel TarnCommandBracket::cacheModel() const
{
    return m_center ? m_center->getCacheModel() : VelaModel();
}

void TarnCommandBracket::cache(const VelaRecord& record)
{
    if (m_center)
        m_center->handleBeforeDeleteRecord(record);
}

void TarnCommandBracket::clearCache()
{
    if (m_center)
        m_center->resetCache();
}

void TarnCommandBracket::setStepComplete(bool complete)
{
    // A log without multi-command support is left as it is.
    if (auto* log = dynamic_cast<IQuillMultiCommandLog*>(m_owner->getCommandLog()))
        log->setStepComplete(complete);
}
