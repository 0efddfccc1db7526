#pragma once

#include "ITarnProjectService.h"

#include <memory>

class TarnDeleteHandleCenter;

/// The state of an audit project service between the start and the end of an outermost command.
class TarnCommandBracket
{
public:
    explicit TarnCommandBracket(ITarnProjectService* owner);
    ~TarnCommandBracket();

    bool isOpen() const { return m_isOpen; }
    void open(const QString& command);
    /// Names compare without regard to case, so a nested command of the same name ends the outermost one.
    bool isEndedBy(const QString& command) const;
    void close();

    /// From now on deleted rows are cached and edits gather in one undo step. Nothing happens without a model.
    void startCaching();
    /// Drops what is cached and leaves the command, whose name stays. Nothing happens before the first startCaching().
    void stopCaching();
    void restore();
    void completeUndoStep();

    /// Before the first startCaching() the model is empty and the other two do nothing.
    VelaModel cacheModel() const;
    void cache(const VelaRecord& record);
    void clearCache();

private:
    void setStepComplete(bool complete);

    ITarnProjectService* const m_owner;
    std::unique_ptr<TarnDeleteHandleCenter> m_center;
    QString m_command;
    bool m_isOpen = false;
};

/// A framework project service whose outermost commands turn deletions into audited-out rows. What is left to each
/// service is restoreDeletedRecords(), in which they differ.
template <typename Base>
class TarnBracketedProjectService : public Base, public virtual ITarnProjectService
{
public:
    template <typename... Args>
    explicit TarnBracketedProjectService(Args... args) : Base(std::move(args)...)
    {
        Base::setNeedBeforeAndAfterExec(true);
        this->m_keepsEditLog = true;
    }

    void setNeedBeforeAndAfterExec(bool need) override
    {
        Base::setNeedBeforeAndAfterExec(need);
        if (!need)
            m_bracket.stopCaching();
    }

    ITarnProjectServicePlugin* getTarnProjectServicePlugin() override { return pluginAs<ITarnProjectServicePlugin>(); }
    VelaModel getDeleteCacheModel() override { return m_bracket.cacheModel(); }
    void cacheDeletedRecord(VelaRecord record) override { m_bracket.cache(record); }
    void clearDeleteCache() override { m_bracket.clearCache(); }
    bool isNotInCommand() override { return !m_bracket.isOpen(); }

protected:
    void doBeforeExecute(const QString& command) override
    {
        if (m_bracket.isOpen())
            return;
        m_bracket.open(command);
        Base::doBeforeExecute(command);
        m_bracket.startCaching();
    }

    void doAfterExecute(const QString& command) override
    {
        if (!m_bracket.isEndedBy(command))
            return;
        Base::doAfterExecute(command);
        restoreAtCommandEnd();
        m_bracket.close();
    }

    bool isInCommand() override { return m_bracket.isOpen(); }

    virtual void restoreAtCommandEnd() { restoreDeletedRecords(); }

    /// The plainest restore: when it fails, the undo step stays open with the command.
    void restoreThenCompleteStep()
    {
        m_bracket.restore();
        m_bracket.completeUndoStep();
    }

    template <typename Interface>
    Interface* pluginAs()
    {
        return dynamic_cast<Interface*>(this->getServicePlugin());
    }

    TarnCommandBracket m_bracket{this};
};
