#pragma once

// A settlement unit keeps its bid in step edit by edit, through triggers. These hear nothing of an undo, a rollback or
// a restore, so what they look after is checked once more when a command is over.

#include "IQuillProjectService.h"

#include <functional>

class IJorvBidProjectService : public virtual IQuillBidProjectService
{
public:
    /// Gives the bid a copy of each of the unit's resources and of no others. Of the copies that it has already, only
    /// `fields`, a list with commas, are brought in step.
    virtual void syncJobResourceTableToBid(VelaModel bid, VelaModel unit, int nodeID, bool withinContract,
                                           const QString& fields) = 0;
    /// Runs an edit of the bid that follows from one of a unit, and so is no undo step of the bid.
    virtual void followJob(const std::function<void()>& edit) = 0;
};

class IJorvJobProjectService : public virtual IQuillJobProjectService
{
public:
    virtual void resourceAttachEvents() = 0;
    /// Destroys the resource triggers too.
    virtual void resourceDetachEvents() = 0;

    // Both do nothing for a unit that has no node in a settlement's bid.
    /// Runs a trigger's edit of the bid.
    virtual void editBid(const std::function<void(const VelaRecord& node)>& edit) = 0;
    /// Carries the totals and the watched fields of all resources into the bid.
    virtual void syncToBid() = 0;
};

class IJorvHTNJobProjectService : public virtual IJorvJobProjectService
{};

class IJorvHTWJobProjectService : public virtual IJorvJobProjectService
{};
