#pragma once

#include "TarnBidModelBuilder.h"

class ITarnBidMatchForm;
class TarnCompareThreadManager;

/// Makes the audit of an approved bid (the builder's source) and a submitted one: it pairs their trees, merges their
/// bid-level tables, and then merges each pair of units on a worker thread. The submitted unit files are read from the
/// project's editor folder.
class TarnBidCompareModelBuilder : public TarnBidModelBuilder
{
public:
    /// Without a match form the automatic pairing stands.
    /// The approved bid is the source of `inputs`.
    TarnBidCompareModelBuilder(TarnBidBuildInputs inputs, VelaModel submittedBid,
                               IQuillBidDataProvider* submittedProvider, ITarnBidMatchForm* matchForm);

    VelaModel buildModel(bool copySS) override;
    void afterBuildJobModel(VelaModel& unit, const VelaRecord& node, VelaRecord funcDataNode,
                            const QString& jobFile) override;

protected:
    void copyBidModelData(bool copySS) override;
    void buildJobModels() override;
    /// Once the trees are paired: the bid's options and measure items.
    void copySSData(const VelaModel& model, const VelaModel& source) override;
    bool needCollectResCorrelations() override;
    virtual void doTarnBidModelMatch();

private:
    VelaModel& approvedBid() { return m_in.source; }
    const VelaModel& approvedBid() const { return m_in.source; }
    VelaTable nodes() const { return businessTable(m_model, ptnBidNode); }
    VelaTable submittedNodes() const { return businessTable(m_submitted, ptnBidNode); }
    static bool hasSubmittedPartner(const VelaRecord& node);

    /// Lays the submitted tree onto the approved one.
    void matchBidNodes() const;

    // The bid's own tables.
    void dealBidOptions() const;
    void dealCompareResult() const;
    static void mergeMatchedNodeNestedTables(const VelaRecord& node, const VelaRecord& submittedNode);
    static bool hasSSField(const VelaTable& table);
    void mergeBidDetailTables() const;
    void mergeTablesByName(const QStringList& tableNames) const;
    void sumUpNodes() const;
    void mergeSummary() const;
    void ensureSingleItemSummaryRows() const;
    void copyBidderCostViewContent() const;
    void clearLinkedProvisionalResIDs() const;
    void setSummarySSBaseAmount() const;

    // The units.
    void refuseUnitsOfDifferentPricing() const;
    void prepareNode(const VelaRecord& node, TarnCompareThreadManager& manager) const;
    void addIndexModelBidNode(const VelaRecord& node) const;
    void copyIndexRootNode(const VelaTable& indexNodes) const;
    VelaRecord ensureFuncDataBidNode(const VelaRecord& node) const;
    void addJobCompareThread(const VelaRecord& node, TarnCompareThreadManager& manager) const;
    QString registerSubmittedOnlyUnit(const VelaRecord& node) const;
    void copyNodeIdentsFromSubmitted(const VelaRecord& node) const;
    static void setJobOptionInteger(const VelaModel& unit, const QString& field, int value);
    static void setJobOptionEnum(const VelaModel& unit, const QString& field, int value);
    void syncUnitToBid(const VelaModel& unit, const VelaRecord& node) const;

    VelaModel m_submitted; ///< the submitted bid
    VelaModel m_indexModel;
    ITarnBidMatchForm* m_matchForm;
    IQuillBidDataProvider* m_submittedProvider;
    /// The bid's tax settings, for the side that a unit lacks.
    QMap<QString, int> m_bidOptions;
};
