/*
 * Specialises the framework's resource triggers for settlement by overriding the two steps of a
 * sync: the test whether a resource goes to the bid, and the transfer itself. Two classes serve
 * field updates within the contract, and three serve inserts, deletes and field updates outside
 * it.
 */
#pragma once

#include "JorvResourceTriggers.h"

class TarnJSResourceServiceAfterResFieldUpdate : public JorvResourceServiceAfterResFieldUpdate
{
public:
    using JorvResourceServiceAfterResFieldUpdate::JorvResourceServiceAfterResFieldUpdate;

protected:
    void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField field) override;
    bool canSyncToBid(VelaRecord resource) override;
};

/// Hears of the contract values in a resource's audit row, and answers for the resource.
class TarnJSResourceServiceAfterAuditiResFieldUpdate : public TarnJSResourceServiceAfterResFieldUpdate
{
public:
    using TarnJSResourceServiceAfterResFieldUpdate::TarnJSResourceServiceAfterResFieldUpdate;

    void afterUpdateField(VelaField& field, bool formulaChanged) override;

protected:
    void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField field) override;
    // The argument is the audit row, and it is ignored: the test is made on m_resource.
    bool canSyncToBid(VelaRecord auditRow) override;

private:
    // Carries the resource from afterUpdateField() to the two overrides, whose signatures have no
    // room for it.
    VelaRecord m_resource;
};

class TarnJSHTWResourceServiceAfterInsertResRecord : public JorvHTWResourceServiceAfterInsertResRecord
{
public:
    using JorvHTWResourceServiceAfterInsertResRecord::JorvHTWResourceServiceAfterInsertResRecord;

protected:
    bool canSyncToBid(VelaRecord resource) override;
    void doSyncToBid(VelaModel bid, VelaModel unit, VelaRecord resource, int nodeID) override;
};

// Overrides the transfer alone, so the test whether a deleted resource is synced stays the
// framework's.
class TarnJSHTWResourceServiceAfterDeleteResRecord : public JorvHTWResourceServiceAfterDeleteResRecord
{
public:
    using JorvHTWResourceServiceAfterDeleteResRecord::JorvHTWResourceServiceAfterDeleteResRecord;

protected:
    void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaRecord resource) override;
};

// Adds a resource that the bid lacks whatever the job mode, unlike its counterpart within the
// contract.
class TarnJSHTWResourceServiceAfterResFieldUpdate : public JorvHTWResourceServiceAfterResFieldUpdate
{
public:
    using JorvHTWResourceServiceAfterResFieldUpdate::JorvHTWResourceServiceAfterResFieldUpdate;

protected:
    void doSyncToBid(VelaModel bid, VelaModel unit, int nodeID, VelaField field) override;
    bool canSyncToBid(VelaRecord resource) override;
};
