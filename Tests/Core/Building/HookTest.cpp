/*
 * Checks at which points a build calls its plug-ins, with which models, and what their answers
 * change. One object is put on all the lists, writes down the calls and gives the same answer, yes
 * or no, to each question. The tests set its flags, run a build and compare the notes and the
 * resulting audit. Flags must be set before the build, since the plug-in reads them when it is
 * called.
 */
#include "BuildFixture.h"
#include "QuillException.h"

namespace {

/// Stands on the lists of a bid build, notes each call, and answers where it is asked.
struct Plugin : ITarnBeforeCopyBidModelPlugin,
                ITarnQueryCollectResCorrelationsPlugin,
                ITarnAfterBuildBidModelPlugin,
                ITarnBeforeDealCompareResultPlugin,
                ITarnAfterCopyMatchedNodeTablesPlugin,
                ITarnQueryClearTableNamesPlugin,
                ITarnBeforeClearSDValuesPlugin,
                ITarnQueryBeginUpdateOnSyncPlugin,
                ITarnAfterSyncJobToBidPlugin
{
    // Ten lists, but nine interfaces: the lists for after the copy and after the compare both take
    // the "built" call, which therefore comes twice in a compare. The lists are given this
    // object's address, so it must live as long as builds can run.
    explicit Plugin(ITarnNewJobService& hooks)
    {
        hooks.getBeforeCopyBidModelPlugins()->append(this);
        hooks.getQueryCollectResCorrelationsPlugins()->append(this);
        hooks.getAfterCopyBidModelPlugins()->append(this);
        hooks.getBeforeDealCompareResultPlugins()->append(this);
        hooks.getAfterCopyMatchedNodeTablesPlugins()->append(this);
        hooks.getQueryClearTableNamesPlugins()->append(this);
        hooks.getBeforeClearSDValuesPlugins()->append(this);
        hooks.getQueryBeginUpdateOnSyncPlugins()->append(this);
        hooks.getAfterSyncJobToBidPlugins()->append(this);
        hooks.getAfterBidComparePlugins()->append(this);
    }

    /// Tells the models apart by their kind and their number of nodes.
    void note(const char* call, const VelaModel& first, const VelaModel& second)
    {
        // A plain bid has no field for a submitted amount. "audit0" is thus an audit that has no
        // nodes yet.
        const auto describe = [](const VelaModel& bid) {
            const VelaTable nodes = businessTable(bid, ptnBidNode);
            return (nodes.hasField(pfn_SS_Amount) ? "audit" : "plain") + QString::number(nodes.recordCount());
        };
        calls << QString("%1 %2 %3").arg(call, describe(first), describe(second));
    }

    void onBeforeCopyBidModel(VelaModel& bid, VelaModel& source, TarnProductType) override
    {
        note("before copy", bid, source);
    }
    void onAfterBuildBidModel(VelaModel& bid, VelaModel& source, TarnProductType) override
    {
        note("built", bid, source);
    }
    void onBeforeDealCompareResult(VelaModel bid, VelaModel submitted) override { note("matched", bid, submitted); }
    void onAfterCopyMatchedNodeTables(VelaModel submitted, VelaModel bid) override { note("lists", submitted, bid); }
    void onQueryCollectResCorrelations(bool& answer) override { answer = saysYes; }
    void onQueryBeginUpdateOnSync(bool& answer) override { answer = saysYes; }

    void onQueryClearTableNames(QStringList& cleared, QStringList&) override
    {
        // Taking the table off the list spares the titles from being cleared.
        if (saysYes)
            cleared.removeAll(ptnFBFXBQItemTitle);
    }
    void onBeforeClearSDValues(VelaRecord, VelaModel, VelaTable table, QStringList& kept, TarnFieldSet& exempt) override
    {
        // Two ways to spare a field are tried on the bill items, one field in each.
        if (saysYes && table.isSelfName(ptnFBFXBQItem)) {
            kept << pfnRate;
            exempt.insert(pfnQuantityExpr, true);
        }
    }
    void onAfterSyncJobToBid(VelaRecord node, VelaModel, TarnProductType) override
    {
        calls << "synced";
        // Written before the exception, so that a test can see whether the change was undone.
        node.setAsString(pfnTrade, "by the plug-in");
        if (fails)
            throw QuillException("refused");
    }

    bool saysYes = false;
    bool fails = false;
    QStringList calls;
};

class Hooks : public BuildFixture, public testing::WithParamInterface<bool>
{
protected:
    /// One unit on both sides, and one that was only submitted.
    void comparePair()
    {
        // The submitted side comes to 1 + 6 = 7, the approved one to 10. The provisional resource
        // points at a resource of the bid, which is what the question about correlations decides
        // on.
        const QJsonObject extra = json(R"({"BusinessDB": {"FBFXBQItemTitle": [{"BQItemTitleID": 1}], "FBFXBQItem": [
            {"BQItemTitleID": 1, "QuantityExpr": {"formula": "1+1"}, "Quantity": 2, "Rate": 3, "Amount": 6}]}})");
        compare(projectOf({oneItemUnit(1), extra}),
                withBidTables(projectOf({oneItemUnit(10)}), R"({"Resource": [{"ResID": 1}], "ProvisionalResource": [
                    {"ID": 1, "ResID": 1, "RelatedResIDs": "1"}]})"));
    }

    // The lists belong to the base class, so they exist before the plug-in registers and outlast
    // it.
    Plugin plugin{hooks};
};

} // namespace

// A TEST_F has no parameter, so GetParam must not be called here; the answers stay at no.
TEST_F(Hooks, ABuildOfOneProjectFiresAroundItsCopy)
{
    generate(projectOf({oneItemUnit(1)}));
    EXPECT_EQ(plugin.calls, (QStringList{"before copy audit0 plain3", "built audit3 plain3"}));
}

TEST_P(Hooks, ACompareFiresInOrderAndFollowsTheAnswers)
{
    const bool yes = plugin.saysYes = GetParam();
    comparePair();

    // The submitted-only unit is already in the audit when the first "built" comes, hence 4 nodes
    // against 3. "synced" comes once for each of the two units.
    EXPECT_EQ(plugin.calls, (QStringList{"before copy audit0 plain3", "built audit4 plain3", "matched audit4 plain4",
                                         "lists plain4 audit4", "synced", "synced", "built audit4 plain3"}));
    // What points at the bid's resources is left out of the copy, or else loses only its pointer.
    const VelaTable provisional = businessTable(bid, ptnProvisionalResource);
    EXPECT_EQ(provisional.recordCount(), yes ? 0 : 1);
    // Counts the rows with an empty pointer, so it holds for no rows as well.
    EXPECT_EQ(provisional.findAll(pfnResID, {}).count(), provisional.recordCount());

    // Submitted node 3 is the unit without an approved partner, the one whose values get cleared.
    // With yes, its formula "1+1" stays and reads as 2.
    const VelaModel unit = unitOf(nodes().locate(pfn_SS_BidNodeID, 3));
    const VelaRecord item = businessTable(unit, ptnFBFXBQItem).record(0);
    EXPECT_EQ(item.value(pfnRate), yes ? 3.0 : QVariant());
    EXPECT_EQ(item.value(pfnQuantityExpr), yes ? 2.0 : QVariant());
    EXPECT_EQ(item.masterRecord(pfnBQItemTitleID).asBoolean(pfnIsRealDel), !yes);
    EXPECT_EQ(nodes().findByID(0).asFloat(pfn_SS_Amount), 7);
    EXPECT_EQ(nodes().findByID(0).asFloat(pfnAmount), 10);
}

TEST_P(Hooks, AFailedSyncIsUndoneWhenAPlugInAskedForAnUpdate)
{
    plugin.saysYes = GetParam();
    plugin.fails = true;
    struct Witness : ITarnBeforeDealCompareResultPlugin
    {
        // The build ends in an exception and returns no audit, so this keeps hold of the one it
        // was working on.
        void onBeforeDealCompareResult(VelaModel audit, VelaModel) override { bid = audit; }
        VelaModel bid;
    } witness;
    hooks.getBeforeDealCompareResultPlugins()->append(&witness);

    EXPECT_EQ(failureOf([&] { comparePair(); }), "refused");
    EXPECT_EQ(plugin.calls.last(), "synced");
    // With yes the sync ran inside an update and the trade was rolled back; with no it is still
    // there.
    EXPECT_EQ(bool(businessTable(witness.bid, ptnBidNode).locate(pfnTrade, "by the plug-in")), !plugin.saysYes);
}

INSTANTIATE_TEST_SUITE_P(Answer, Hooks, testing::Bool());
