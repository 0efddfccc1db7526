#pragma once

// What the host supplies to the audit layer.

#include "INimbService.h"
#include "IQuillContextService.h"
#include "IQuillProgressForm.h"

class ITarnProgressForm : public IQuillProgressForm
{
public:
    virtual void restartProgress(const NimbString& taskName) = 0;
    virtual void setStepProgress(const NimbString& stepText, int percentage) = 0;
    virtual void hideProgress() = 0;
};

class ITarnContextService : public virtual IQuillContextService
{
public:
    /// May be null.
    virtual ITarnProgressForm* getProgressForm() = 0;
};

/// Lets the user correct the automatic pairing of two bid trees.
class ITarnBidMatchForm
{
public:
    virtual ~ITarnBidMatchForm() = default;
    /// True keeps the edits that it made to `auditBid`, false discards them.
    virtual bool run(VelaModel auditBid, VelaModel submittedBid) = 0;
};

/// Marks a plug-in library as one for audit projects: the audit upgrade sees only these, the plain upgrade all others.
class ITarnServicePluginFacade : public INimbServicePluginFacade
{};
