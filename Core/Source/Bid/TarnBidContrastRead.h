#pragma once

#include "TarnBidReadSteps.h"
#include "TarnSubmittedCopy.h"

class ITarnBidMatchForm;

/// One making of an audit project from a submitted and an approved bid. As it stands it serves the budget and the
/// estimate audit; another module overrides what it does differently.
class TarnBidContrastRead
{
public:
    /// The debug log has its lines under the name `function`.
    TarnBidContrastRead(TarnBidReadSteps& steps, TarnProductType product, const char* function);
    virtual ~TarnBidContrastRead() = default;

    /// `approved` names the approved file and takes its provider, whose folder becomes the audit project. False when
    /// the pair is refused.
    bool run(const QString& submittedPath, const TarnBidReadRequest& approved, ITarnBidMatchForm* matchForm);

protected:
    /// Throws for a bid that cannot be audited.
    virtual void checkBid(const VelaModel& bid) const;
    /// Puts more of the submitted project into the temporary copy, and from there into the editor folder.
    virtual void keepMore(const IQuillBidDataProvider& /*submitted*/, const QString& /*tempFolder*/) const {}
    virtual void installMore(const QString& /*tempFolder*/, const QString& /*editorFolder*/) const {}
    virtual bool acceptsPair(const TarnSides<VelaModel>& bids,
                             const TarnSides<const IQuillBidDataProvider*>& providers) const;

    TarnBidReadSteps& m_steps;

private:
    void readSubmitted(const TarnBidReadRequest& request);
    bool readApprovedAndBuild(const TarnBidReadRequest& request, ITarnBidMatchForm* matchForm);
    void build(IQuillBidDataProvider& approved, const VelaModel& approvedBid, ITarnBidMatchForm* matchForm);
    void log(const QString& message) const;

    const TarnProductType m_product;
    const char* const m_function;
    std::unique_ptr<IQuillBidDataProvider> m_submittedProvider;
    VelaModel m_submittedBid;
    std::optional<TarnSubmittedCopy> m_submittedCopy;
};
