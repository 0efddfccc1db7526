#pragma once

// Each base hears of one kind of change to a unit's resources and, unless that is being undone or redone, has its
// subclass carry it into the bid. The project service that makes a trigger attaches, detaches and destroys it.

#include "IJorvProjectService.h"

class JorvResourceTrigger
{
public:
    explicit JorvResourceTrigger(IJorvJobProjectService* job) : m_job(job) {}

protected:
    using Sync = std::function<void(const VelaModel& bid, const VelaModel& unit, int nodeID)>;

    void carry(const VelaRecord& changed, const Sync& sync) const;

    IJorvJobProjectService* const m_job;
};

class JorvResourceServiceAfterResFieldUpdate : public VelaAfterUpdateFieldImpl, public JorvResourceTrigger
{
public:
    using JorvResourceTrigger::JorvResourceTrigger;

    void afterUpdateField(VelaField& field, bool formulaChanged) override;

protected:
    virtual void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField field) = 0;
    virtual bool canSyncToBid(VelaRecord resource) = 0;
};

using JorvHTWResourceServiceAfterResFieldUpdate = JorvResourceServiceAfterResFieldUpdate;

class JorvHTWResourceServiceAfterInsertResRecord : public VelaAfterInsertRecordImpl, public JorvResourceTrigger
{
public:
    using JorvResourceTrigger::JorvResourceTrigger;

    void afterInsertRecord(VelaRecord& record) override;

protected:
    virtual bool canSyncToBid(VelaRecord resource) = 0;
    virtual void doSyncToBid(VelaModel bid, VelaModel unit, VelaRecord resource, int nodeID) = 0;
};

class JorvHTWResourceServiceAfterDeleteResRecord : public VelaAfterDeleteRecordImpl, public JorvResourceTrigger
{
public:
    using JorvResourceTrigger::JorvResourceTrigger;

    void afterDeleteRecord(VelaRecord& record) override;

protected:
    virtual void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaRecord resource) = 0;
};

/// The owner cannot have supplied more of a resource (`OSMQuantity`) than the unit uses.
class QuillResOSMQuantityAfterFieldUpdate : public VelaAfterUpdateFieldImpl
{
public:
    explicit QuillResOSMQuantityAfterFieldUpdate(IQuillJobProjectService* job) : m_job(job) {}

    void afterUpdateField(VelaField& field, bool formulaChanged) override;

private:
    IQuillJobProjectService* m_job;
};
