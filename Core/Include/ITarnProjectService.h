#pragma once

// In an audit project, the rows with a submitted side that an outermost command deletes come back at its end as
// audited-out rows. After a failed restore the command stays open, with its cache whole, until the same name ends it.
//
// Only a deletion inside a command is kept. A record of an audit model deleted outside a project service's command
// (straight on the model, or between commands) is really deleted, and its submitted side is lost: before the first
// command nothing caches it, and what is cached between commands is dropped when the next command starts. So a host
// deletes through a command: doBeforeExecute, the deletions, then doAfterExecute with the same name.

#include "IQuillProjectService.h"
#include "ITarnProjectServicePlugin.h"
#include "TarnTypes.h"

class ITarnProjectService : public virtual IQuillProjectService
{
public:
    virtual ITarnProjectServicePlugin* getTarnProjectServicePlugin() = 0;
    /// The live cache; empty before the first command.
    virtual VelaModel getDeleteCacheModel() = 0;
    virtual void restoreDeletedRecords() = 0;
    /// Caches a row as its deletion would, also while a command is replayed.
    virtual void cacheDeletedRecord(VelaRecord record) = 0;
    virtual void clearDeleteCache() = 0;
    virtual bool isNotInCommand() = 0;
    /// The project's model in the editor copy, kept until it is reset; empty when there is none.
    virtual VelaModel getSSEditModel() = 0;
    virtual void resetSSEditModel() = 0;
};

class ITarnBidProjectService : public virtual ITarnProjectService, public virtual IQuillBidProjectService
{
public:
    virtual ITarnBidProjectServicePlugin* getTarnBidProjectServicePlugin() = 0;
    /// False makes the next restore drop the pending undo command, so that the running command cannot be undone.
    virtual void setCommandFetched(bool fetched) = 0;
    /// The catalogue's entry for the editor copy's bid; null when there is no copy or no entry.
    virtual IQuillClassificationConfig* getSSEditBidInfo() = 0;
};

class ITarnYSBidProjectService : public virtual ITarnBidProjectService
{
public:
    virtual ITarnYSBidProjectServicePlugin* getYSBidProjectServicePlugin() = 0;
};

class ITarnBEBidProjectService : public virtual ITarnYSBidProjectService
{
public:
    virtual ITarnBEBidProjectServicePlugin* getBEBidProjectServicePlugin() = 0;
    /// Gives a row of imported equipment the calculator template's detail rows; leaves any other row alone.
    virtual void fillForeignEquipmentDetail(VelaRecord record) = 0;
};

class ITarnJobProjectService : public virtual ITarnProjectService, public virtual IQuillJobProjectService
{
public:
    /// A model that callers may leave with a settlement unit; other units keep none.
    virtual VelaModel getAttachedModel() = 0;
    virtual void setAttachedModel(VelaModel model) = 0;
    virtual ITarnJobProjectServicePlugin* getTarnJobProjectServicePlugin() = 0;
};

/// Room for a host's material-detail editor.
class ITarnLMMDetailOperator
{
public:
    virtual ~ITarnLMMDetailOperator() = default;
    /// Empty tables with the fields of the unit's material details and resources.
    virtual VelaModel getLMMDetailTmpModel() = 0;
    virtual QString getLMMDetailText() = 0;
    virtual void setLMMDetailText(QString text) = 0;
};

/// The installed list of the fields that may be carried from one side of an audit to the other.
class ITarnTransSSSDOperator
{
public:
    static constexpr int kNoFlag = -1;

    virtual ~ITarnTransSSSDOperator() = default;
    virtual VelaModel getTransSSSDModel() = 0;
    /// The one for the unit's way of pricing.
    virtual VelaDatabase getTransSSSDDatabase() = 0;
    virtual int getTransSSSDFlag() = 0;
    virtual void setTransSSSDFlag(int flag) = 0;
};

class ITarnYSJobProjectService : public virtual ITarnLMMDetailOperator,
                                 public virtual ITarnTransSSSDOperator,
                                 public virtual ITarnJobProjectService
{
public:
    virtual ITarnYSJobProjectServicePlugin* getYSJobProjectServicePlugin() = 0;
};
