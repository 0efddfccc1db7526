#include "QuillCommandLog.h"

namespace {

const QString kLooseEdits = QStringLiteral("Edit");

} // namespace

void QuillCommandLog::reset(VelaModel model)
{
    m_model = std::move(model);
    m_model.fetchCommand();
    m_done.clear();
    m_undone.clear();
}

void QuillCommandLog::commit(const QString& command)
{
    if (!m_model || !m_stepComplete)
        return;
    VelaCommand step = m_model.fetchCommand();
    if (!step)
        return;
    m_done.push_back(std::move(step));
    m_undone.clear();
    m_changed(command);
}

void QuillCommandLog::runUnlogged(const std::function<void()>& edit)
{
    commit(kLooseEdits);
    edit();
    if (m_stepComplete)
        m_model.fetchCommand();
}

bool QuillCommandLog::undo()
{
    return replay(m_done, m_undone, &VelaCommand::undo, QStringLiteral("Undo"));
}

bool QuillCommandLog::redo()
{
    return replay(m_undone, m_done, &VelaCommand::redo, QStringLiteral("Redo"));
}

bool QuillCommandLog::replay(std::vector<VelaCommand>& from, std::vector<VelaCommand>& to,
                             void (VelaCommand::*run)() const, const QString& name)
{
    commit(kLooseEdits);
    if (!m_stepComplete || from.empty())
        return false;
    (from.back().*run)();
    to.push_back(from.back());
    from.pop_back();
    m_changed(name);
    return true;
}
