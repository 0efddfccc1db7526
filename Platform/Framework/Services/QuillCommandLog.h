#pragma once

#include "IQuillProjectService.h"

#include <functional>

class QuillCommandLog : public IQuillCommandLog, public IQuillMultiCommandLog
{
public:
    /// `changed` is called with the command's name after each new step, and after each undo and redo.
    explicit QuillCommandLog(std::function<void(const QString&)> changed) : m_changed(std::move(changed)) {}

    /// Starts without steps; edits that are pending in the model become none.
    void reset(VelaModel model);
    /// Makes a step of the model's pending edits, unless the present step is still gathering.
    void commit(const QString& command);
    /// Runs `edit`, whose changes follow from something else and so are no step of their own.
    void runUnlogged(const std::function<void()>& edit);

    bool undo() override;
    bool redo() override;
    void setStepComplete(bool complete) override { m_stepComplete = complete; }

private:
    bool replay(std::vector<VelaCommand>& from, std::vector<VelaCommand>& to, void (VelaCommand::*run)() const,
                const QString& name);

    std::function<void(const QString&)> m_changed;
    VelaModel m_model;
    std::vector<VelaCommand> m_done;
    std::vector<VelaCommand> m_undone;
    bool m_stepComplete = true;
};
