#pragma once

#include "JorvResourceTriggers.h"
#include "QuillBaseBidProjectService.h"
#include "QuillBaseJobProjectService.h"

class JorvBidProjectService : public QuillBaseBidProjectService, public virtual IJorvBidProjectService
{
public:
    using QuillBaseBidProjectService::QuillBaseBidProjectService;

    void followJob(const std::function<void()>& edit) override { runFollowingJob(edit); }
};

/// What the units within and outside the contract share. A subclass makes and attaches the resource triggers.
class JorvJobProjectService : public QuillBaseJobProjectService, public virtual IJorvJobProjectService
{
public:
    using QuillBaseJobProjectService::QuillBaseJobProjectService;

    void setAfterExecute(const QString& command) override;
    void attachTriggers() override;
    void detachTriggers() override { resourceDetachEvents(); }

    void editBid(const std::function<void(const VelaRecord& node)>& edit) override;
    void syncToBid() override;

protected:
    /// Makes the resource triggers. Those made before are gone by then.
    virtual void initResTrigger() = 0;
    /// Lists the watched fields anew, with those of a plain settlement.
    virtual void initOberseverFields();

    void attachToWatchedFields(IVelaAfterUpdateFieldEvent* trigger);
    void detachFromWatchedFields(IVelaAfterUpdateFieldEvent* trigger);

    /// The fields of `Resource` whose edits reach the bid at once. The others follow when the unit is closed or saved.
    QStringList m_watchedFields;

private:
    IJorvBidProjectService* settlementBid();

    bool m_bidIsUnchecked = false;
};

class JorvHTNJobProjectService : public JorvJobProjectService, public virtual IJorvHTNJobProjectService
{
public:
    using JorvJobProjectService::JorvJobProjectService;
};

class JorvHTWJobProjectService : public JorvJobProjectService, public virtual IJorvHTWJobProjectService
{
public:
    using JorvJobProjectService::JorvJobProjectService;

protected:
    std::unique_ptr<JorvHTWResourceServiceAfterInsertResRecord> m_insertTrigger;
    std::unique_ptr<JorvHTWResourceServiceAfterDeleteResRecord> m_deleteTrigger;
    std::unique_ptr<JorvHTWResourceServiceAfterResFieldUpdate> m_fieldTrigger;
    std::unique_ptr<QuillResOSMQuantityAfterFieldUpdate> m_quantityTrigger;
};
