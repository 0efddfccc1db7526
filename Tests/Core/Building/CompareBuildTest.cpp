/*
 * Builds audits from a submitted and an approved project and checks which rows were paired, what
 * became of the rest and whether the money still adds up. A project is written as a short sketch,
 * expanded to JSON and built into an audit, whose node tree is then read back as a sketch.
 * Hand-made trees are compared with a known result, random ones just by their totals. The other
 * tests cover refusals, the match form, the lists and tables of a bid, its index and a unit
 * without a partner. They read what the build left in the fixture, so it has to run before any
 * check.
 */
#include "BuildFixture.h"
#include "ITarnContextService.h"
#include "QuillBidSyncUtils.h"
#include "TarnAuditingDBUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <random>

using testing::HasSubstr;

namespace {

/// A project from a sketch of its tree. "A(u=5 v=7)" is a single item with two units of those amounts; "#=3" is the
/// bid's editor unit and "@=3" a building's; a name that starts with "!" lies outside the contract.
QJsonObject projectFrom(const QString& sketch, bool isSettlement = false)
{
    // Node IDs are positions in this array: the project takes 0 and each later name the next
    // number, so "A(u=1) B(u=2)" gives A 1, u 2, B 3 and the second u 4. Tests that name an ID, or
    // use one as an index into the table, count on this.
    QJsonArray nodes{QJsonObject{{"BidNodeID", 0}, {"NodeType", 0}, {"NodeName", "project"}}};
    QJsonObject units;
    // The single items that are still open, innermost last. The project stays at the bottom as
    // long as the brackets of the sketch balance.
    QList<int> parents{0};
    // A token is "name=number", "name(" or ")". A name followed by neither "=number" nor "("
    // matches nothing and is skipped without an error, so a slip in a sketch shows up as a missing
    // node.
    for (auto tokens = QRegularExpression(R"(([^ =()]+)(?:=(\d+)|\()|\))").globalMatch(sketch); tokens.hasNext();) {
        const QRegularExpressionMatch token = tokens.next();
        const QString name = token.captured(1);
        // A closing bracket captures no name; it ends the innermost item, and what follows becomes
        // that item's sibling.
        if (name.isEmpty()) {
            parents.removeLast();
            continue;
        }
        const int id = nodes.size();
        // The pattern asks for at least one digit, so "new=0" is still a unit, one with an amount
        // of 0.
        const bool isUnit = token.capturedLength(2) > 0;
        // The marks "#" and "@" count only together with an amount. They stay part of the name,
        // which is why the expected trees show them too.
        const int type = !isUnit ? 1 : name.startsWith('#') ? 3 : name.startsWith('@') ? 4 : 2;
        QJsonObject node{
            {"BidNodeID", id}, {"PID", parents.last()}, {"NodeType", type}, {"NodeName", QString(name).remove('!')}};
        // Without a settlement the field is left out, and "!" then has no effect because it was
        // cut from the name above.
        if (isSettlement)
            node["JS_HTType"] = name.startsWith('!') ? 1 : 0;
        nodes.append(node);
        if (isUnit)
            units[QString::number(id)] = oneItemUnit(token.captured(2).toDouble());
        else
            parents.append(id);
    }
    // The units are keyed by node ID as text, so a test can replace or remove the file of one node
    // and leave the tree as it is.
    return {{"bid", QJsonObject{{"BusinessDB", QJsonObject{{"BidNode", nodes}}}}}, {"units", units}};
}

/// The audit's tree in the same manner, a unit as "name=submitted/approved".
QString sketchOf(const VelaRecord& parent)
{
    // Children are listed in the audit's own order, so a comparison with an expected sketch checks
    // places as well as pairs. A side on which the unit does not exist reads as 0, as in "c=0/40".
    QStringList parts;
    for (const VelaRecord& node : parent.children()) {
        const QString amounts = QString("=%1/%2").arg(node.asFloat(pfn_SS_Amount)).arg(node.asFloat(pfnAmount));
        parts << node.asString(pfnNodeName) +
                     (nodeType(node) == NodeType::SingleItem ? '(' + sketchOf(node) + ')' : amounts);
    }
    return parts.join(' ');
}

// Adds up the units at every depth, editor units included: "#x=1 A(@=2 u=4)" gives 7. It is meant
// for the sketch of one side; in an audit's "u=1/10" it would see just the 1.
double sumOf(const QString& sketch)
{
    // Whole numbers of this size are exact in a double, so the tests can compare sums with
    // EXPECT_EQ.
    double sum = 0;
    for (auto amounts = QRegularExpression(R"(=(\d+))").globalMatch(sketch); amounts.hasNext();)
        sum += amounts.next().captured(1).toDouble();
    return sum;
}

/// Few names, so that many collide; each unit's amount is a power of two of its own.
QString randomSketch(std::mt19937& random, bool isSettlement, int& amount, int depth = 0)
{
    // The amount is doubled before each use and shared by the whole recursion, so a side that
    // starts at 1 gets 2, 4, 8 and so on. A sum of different powers of two can be made in one way
    // only: a unit lost or counted twice changes the total. At most 12 units and 10 editor units
    // can arise, so the largest amount is 2^22, well within an int.
    QStringList parts;
    for (auto count = 1 + random() % (depth == 0 ? 3 : 2); count > 0; --count) {
        const QString name = (isSettlement && random() % 2 ? "!" : "") + QString("ab"[random() % 2]);
        // Items are opened at depths 0 and 1 only, which ends the recursion: at depth 2 there are
        // just units.
        if (depth < 2 && random() % 3 == 0)
            parts << name + '(' + randomSketch(random, isSettlement, amount, depth + 1) + ')';
        else
            parts << name + '=' + QString::number(amount *= 2);
    }
    // The bid's editor unit can come up at the top level only, a building's at any level.
    if (random() % 5 == 0)
        parts << (depth == 0 && random() % 2 ? "#=" : "@=") + QString::number(amount *= 2);
    return parts.join(' ');
}

// One pair of sketches with the audit expected from them. The first three texts after the name are
// read by projectFrom, projectFrom and a plain comparison with sketchOf, so the last one must
// match blank for blank.
struct TreeCase
{
    const char *name, *submitted, *approved, *audit;
    bool isSettlement = false;
};

// Each name is a field of a node that holds a table of its own. The test below gives all four the
// same lines and expects the same result from each.
const QStringList kBuildingLists{"BuildingIncentiveFee", "BuildingProvisionalAmountDetail",
                                 "BuildingProjectProvisionalResDetail", "BuildingProjectSettlement"};

// The approved order is kept, and submitted units without a partner are added with "(送审)" in their
// name and 0 approved. In "flat" the first submitted a=1 pairs with a=10 although b stands before
// it; the second a=4 finds no a left and is added. In "by_level" the unit u exists on both sides,
// but below B and below C, so it is not paired.
const TreeCase kTreeCases[] = {
    {"flat", "a=1 b=2 a=4", "b=20 a=10 c=40", "b=2/20 a=1/10 c=0/40 a(送审)=4/0"},
    {"by_level", "A(u=1 v=2) B(u=4)", "A(v=20 w=80) C(u=40)",
     "A(v=2/20 w=0/80 u(送审)=1/0) C(u=0/40) B(送审)(u(送审)=4/0)"},
    {"single_items_submitted_only", "A(u=1)", "u=10", "新建空单项(审定)(u=0/10) A(送审)(u(送审)=1/0)"},
    {"single_items_approved_only", "u=1", "A(u=10)", "A(u=0/10) 新建空单项(送审)(u(送审)=1/0)"},
    {"other_depth", "A(B(u=1))", "A(u=10)", "A(u=0/10) A(送审)(B(送审)(u(送审)=1/0))"},
    {"repeated_approved_siblings", "A(B(u=1 v=2))", "A(B(u=10) B(u=20))", "A(B(u=1/10 v(送审)=2/0) B(u=0/20))"},
    {"repeated_submitted_siblings", "A(B(u=1) B(u=2))", "A(B(u=10))", "A(B(u=1/10) B(送审)(u(送审)=2/0))"},
    {"unit_named_like_a_single_item", "A(u=1) B=2", "A(u=10) B(u=20)", "A(u=1/10) B(u=0/20) B(送审)=2/0"},
    {"editors", "#x=1 A(@=2 u=4)", "#y=10 A(u=40)", "#y=1/10 A(u=4/40 @(送审)=2/0)"},
    {"editors_on_one_side", "#=1 @=2 u=4", "u=40", "u=4/40 #(送审)=1/0 @(送审)=2/0"},
    {"contract_types", "u=1 !v=2 w=4", "v=20 u=10 !w=40", "v=0/20 u=1/10 w(送审)=4/0 w=0/40 v(送审)=2/0", true},
    {"contract_unit_in_an_outside_item", "u=1 !A(v=2 !w=4)", "u=10 v=20", "u=1/10 v=2/20 A(送审)(w(送审)=4/0)", true},
    {"outside_item_that_loses_its_submitted_units", "!A(v=2)", "v=20", "v=2/20 A(送审)()", true},
    {"outside_item_that_loses_its_approved_units", "A(u=1)", "!B(u=10)",
     "B() 新建空单项(审定)(u=0/10) A(送审)(u(送审)=1/0)", true},
    {"contract_items_approved_only", "u=1 !B(!v=2)", "A(u=10) !B(!v=20)",
     "A(u=0/10) 新建空单项(送审合同内)(u(送审)=1/0) B(v=2/20)", true},
};

// GoogleTest finds this function through the namespace of TreeCase and prints the case's name in a
// failure; without it, it would print the bytes of the struct. It has to stay in the same
// namespace as the type.
void PrintTo(const TreeCase& treeCase, std::ostream* out)
{
    *out << treeCase.name;
}

class TreeMatch : public BuildFixture, public testing::WithParamInterface<TreeCase>
{};

// The parameter is the seed of the random trees.
class RandomTrees : public BuildFixture, public testing::WithParamInterface<int>
{};

class CompareBuild : public BuildFixture
{};

/// Takes the first unit's partner away.
struct UnpairingForm : ITarnBidMatchForm
{
    // The edit is made whatever the answer is, so a test can tell whether an edit is kept or
    // dropped on account of the answer alone.
    explicit UnpairingForm(bool answer) : answer(answer) {}
    bool run(VelaModel auditBid, VelaModel) override
    {
        // ID 1 is the first name in a sketch, the "u" of "u=1".
        businessTable(auditBid, ptnBidNode).findByID(1).setIsNull(pfn_SS_BidNodeID);
        return answer;
    }
    bool answer;
};

} // namespace

TEST_P(TreeMatch, GivesEverySubmittedUnitOnePlace)
{
    const TreeCase& c = GetParam();
    // Goes before the build: compare is handed only the two projects, and the kind of product is
    // set on the fixture.
    product = c.isSettlement ? TarnProductType::Settlement : TarnProductType::Budget;
    compare(projectFrom(c.submitted, c.isSettlement), projectFrom(c.approved, c.isSettlement));

    const VelaRecord root = nodes().findByID(0);
    EXPECT_EQ(sketchOf(root), c.audit);
    const VelaTable summary = businessTable(bid, ptnSummary);
    // Must hold before the loop, as locate would return one row and hide a second total.
    ASSERT_EQ(summary.findAll(pfnSummaryItemType, SummaryItemType::Total).count(), 1);
    for (const VelaRecord& total : {root, summary.locate(pfnSummaryItemType, SummaryItemType::Total)}) {
        EXPECT_EQ(total.asFloat(pfn_SS_Amount), sumOf(c.submitted));
        EXPECT_EQ(total.asFloat(pfnAmount), sumOf(c.approved));
    }
    // The tree's amounts could be right while a unit's file is not, so the submitted amount of its
    // first bill item is compared with the node's. Each such node also needs a stored hash.
    for (const VelaRecord& node : nodes().records()) {
        if (ownsModelFile(nodeType(node))) {
            EXPECT_EQ(businessTable(unitOf(node), ptnFBFXBQItem).record(0).asFloat(pfn_SS_Amount),
                      node.asFloat(pfn_SS_Amount));
            EXPECT_FALSE(provider.getNodeIdentValue(node.id(), c_sINTarnHash).isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Compare, TreeMatch, testing::ValuesIn(kTreeCases));

TEST_P(RandomTrees, CountEveryUnitOnceOnEachSide)
{
    // The standard fixes the sequence of mt19937 for a seed, and both trees are drawn from this
    // one generator, submitted first. Another draw in between would change the approved tree of
    // each seed.
    std::mt19937 random(GetParam());
    // Of the seeds 20 to 39, the seven that 3 divides (21, 24 and so on to 39) make budgets and
    // the other thirteen settlements.
    const bool isSettlement = GetParam() % 3 != 0;
    product = isSettlement ? TarnProductType::Settlement : TarnProductType::Budget;
    int submittedAmount = 1;
    int approvedAmount = 1;
    const QString submitted = randomSketch(random, isSettlement, submittedAmount);
    const QString approved = randomSketch(random, isSettlement, approvedAmount);
    SCOPED_TRACE((submitted + " against " + approved).toStdString());
    compare(projectFrom(submitted, isSettlement), projectFrom(approved, isSettlement));

    // The pairing is not known for a random tree, but it must not matter to the totals: paired or
    // added, a unit counts once on its own side.
    for (const VelaRecord& total :
         {nodes().findByID(0), businessTable(bid, ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total)}) {
        EXPECT_EQ(total.asFloat(pfn_SS_Amount), sumOf(submitted));
        EXPECT_EQ(total.asFloat(pfnAmount), sumOf(approved));
    }
}

INSTANTIATE_TEST_SUITE_P(Compare, RandomTrees, testing::Range(20, 40));

TEST_F(CompareBuild, APairedUnitNeedsItsSubmittedFile)
{
    // The node stays in the tree while its file is gone. On the submitted side that stops the
    // build; on the approved side alone it is accepted, and the unit approves 0.
    QJsonObject withoutFile = projectFrom("u=0");
    withoutFile.remove("units");

    EXPECT_EQ(failureOf([&] { compare(withoutFile, withoutFile); }), "当前工程不能转成审核！");
    EXPECT_THAT(failureOf([&] { compare(withoutFile, projectFrom("u=10")); }), testing::HasSubstr("BidNodeID=1"));
    compare(projectFrom("u=1"), withoutFile);
    EXPECT_EQ(sketchOf(nodes().findByID(0)), "u=1/0");
}

TEST_F(CompareBuild, APairOfUnitsPricedByNormAndByBillIsRefusedBeforeAnyUnitIsWritten)
{
    const QJsonObject normUnit = json(R"({"BusinessDB": {"Option": [{"EstiType": 2}], "FBFXNormItem": [
        {"NormItemID": 1, "Code": "1-1", "Quantity": 1, "Rate": 50, "Amount": 50},
        {"NormItemID": 2, "Code": "1-2", "Quantity": 1, "Rate": 7, "Amount": 7}]}})");
    const QJsonObject submitted = projectOf({oneItemUnit(1), normUnit});
    // The units have the IDs 2 and 3. The pair that does not fit is the second on purpose: were it
    // the first, a build that stops halfway would have written nothing either, and the last check
    // would prove nothing.
    const QJsonObject approved = projectOf({oneItemUnit(10), oneItemUnit(300)});

    const std::string failure = failureOf([&] { compare(submitted, approved); });
    EXPECT_THAT(failure, HasSubstr("送审单位工程“单位3”为定额计价（EstiType 2）"));
    EXPECT_THAT(failure, HasSubstr("审定单位工程“单位3”为清单计价（EstiType 1）"));
    // Not even the unit of one pricing on both sides was merged and saved.
    EXPECT_FALSE(load(provider.findJobFileInfo(2)->getFilePath()).find(dbnAuditingDB));
}

TEST_F(CompareBuild, TheMatchFormsEditsStandWhenItSaysSo)
{
    UnpairingForm form(true);
    compare(projectFrom("u=1"), projectFrom("u=10"), &form);
    // With its partner taken away the approved unit shows 0 submitted, and no "u(送审)" is added for
    // the unit that was let go.
    EXPECT_EQ(sketchOf(nodes().findByID(0)), "u=0/10");
}

TEST_F(CompareBuild, ADeclinedMatchFormLeavesTheAutomaticPairing)
{
    UnpairingForm form(false);
    compare(projectFrom("u=1"), projectFrom("u=10"), &form);
    EXPECT_EQ(sketchOf(nodes().findByID(0)), "u=1/10");
}

TEST_F(CompareBuild, BidTablesMergeLevelByLevelAndTakeEachRowOnce)
{
    // "GROUP" pairs with "group" whatever the case. Below it the first "a" takes the approved 20,
    // while the second and "new" have no partner and are marked as out. The "a" at the top level
    // stays unpaired too, as its namesake lies one level down.
    compare(withBidTables(projectFrom("u=1"), R"({
                "ProvisionalAmountDetail": [
                    {"ProvisionalAmountDetailID": 5, "Description": "GROUP"},
                    {"ProvisionalAmountDetailID": 6, "PID": 5, "Description": "new", "Amount": 1},
                    {"ProvisionalAmountDetailID": 7, "PID": 5, "Description": "a", "Amount": 2},
                    {"ProvisionalAmountDetailID": 8, "PID": 5, "Description": "a", "Amount": 3},
                    {"ProvisionalAmountDetailID": 9, "Description": "a", "Amount": 4}],
                "Summary": [{"SummaryID": 1, "Description": "fees"}, {"SummaryID": 2, "PID": 1, "Description": "fee", "BaseAmount": 7}]})"),
            withBidTables(projectFrom("u=10"), R"({
                "ProvisionalAmountDetail": [
                    {"ProvisionalAmountDetailID": 1, "Description": "group"},
                    {"ProvisionalAmountDetailID": 2, "PID": 1, "Description": "a", "Amount": 20}]})"));

    QStringList rows;
    for (const VelaRecord& row : businessTable(bid, ptnProvisionalAmountDetail).records()) {
        rows << QString("%1 %2 %3/%4%5")
                    .arg(row.level())
                    .arg(row.asString(pfnDescription), row.asString(pfn_SS_Amount), row.asString(pfnAmount),
                         row.asBoolean(pfnIsRealDel) ? " out" : "");
        EXPECT_TRUE(TarnAuditingDBUtils::getAudiRecByBusRec(row, false));
    }
    // The order of the rows is not under test here.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"0 a 4/ out", "0 group /", "1 a 2/20", "1 a 3/ out", "1 new 1/ out"}));
    // "fee" lies below "fees", and both were only submitted. It must not come in with its parent
    // and then once more on its own.
    EXPECT_EQ(businessTable(bid, ptnSummary).findAll(pfnDescription, "fee").count(), 1);
}

TEST_F(CompareBuild, EachBuildingKeepsItsOwnListsWithOneAuditRowForEachLine)
{
    // The lines of all buildings have the same IDs.
    const auto withLists = [](const char* sketch, const QMap<int, QByteArray>& lines) {
        QJsonObject project = projectFrom(sketch);
        // toObject and toArray return copies, so a changed node has to be put back into the rows
        // and the rows back into the project.
        QJsonArray rows = project["bid"].toObject()["BusinessDB"].toObject()["BidNode"].toArray();
        for (const int id : lines.keys()) {
            QJsonObject node = rows[id].toObject();
            for (const QString& list : kBuildingLists)
                node[list] = QJsonDocument::fromJson(lines[id]).array();
            rows[id] = node;
        }
        return withBidTables(project, QJsonDocument(QJsonObject{{"BidNode", rows}}).toJson());
    };
    const auto expectLines = [this](const QStringList& expected) {
        for (const QString& list : kBuildingLists) {
            QStringList lines;
            for (const VelaRecord& node : nodes().records()) {
                for (const VelaRecord& line : node.asTable(list).records()) {
                    lines << QString("%1 %2 %3/%4")
                                 .arg(node.asString(pfnNodeName), line.asString(pfnDescription),
                                      line.asString(pfn_SS_Amount), line.asString(pfnAmount));
                    const VelaRecord audit = TarnAuditingDBUtils::getAudiRecByBusRec(line, false);
                    // ASSERT_TRUE leaves this lambda, not the test, and compiles here because the
                    // lambda returns nothing.
                    ASSERT_TRUE(audit);
                    EXPECT_EQ(audit.value(pfnAmount), line.value(pfn_SS_Amount));
                }
            }
            EXPECT_EQ(lines, expected) << list.toStdString();
            // Equal counts rule out audit rows that belong to no line.
            EXPECT_EQ(auditingTable(bid, "AudiBidNode_" + list).recordCount(), expected.size());
        }
    };
    const QJsonObject submitted =
        withLists("A(u=1) B(u=2)", {{1, R"([{"Description": "x", "Amount": 1}, {"Description": "y", "Amount": 2}])"},
                                    {3, R"([{"Description": "x", "Amount": 4}])"}});

    // An audit made from one project starts with the submitted amounts on both sides.
    generate(submitted);
    expectLines({"A x 1/1", "A y 2/2", "B x 4/4"});

    // The second build of this test starts with empty data, not with what the first one collected.
    funcData = {};
    // Here node 1 is C, while node 1 of the submitted project is A. Lists matched by node ID would
    // give C the lines of A; matched by node, A's "y" becomes 2/20, its "x" is left with 1 and C
    // has nothing submitted.
    compare(submitted, withLists("C(u=10) A(u=20)", {{1, R"([{"Description": "x", "Amount": 10}])"},
                                                     {3, R"([{"Description": "y", "Amount": 20}])"}}));
    expectLines({"C x /10", "A y 2/20", "A x 1/", "B(送审) x 4/"});
}

TEST_F(CompareBuild, TheIndexListsEachNodeOnceAndUnitsOutsideTheContractApart)
{
    product = TarnProductType::Settlement;
    QJsonObject approved = projectFrom("A(u=10) !v=20", true);
    // The approved index already lists node 3, the unit v, so a build that simply added its units
    // would list it twice.
    approved["index"] = json(R"({"DB": {"BidNode": [], "HTWBidNode": [{"BidNodeID": 8, "PrjBidNodeID": 3}]}})");
    compare(projectFrom("A(u=1 w=2) !v=4 !B(!x=8) #=16", true), approved);

    const VelaDatabase index = load(provider.getIndexDataProvider()->getIndexModelFile()).database(0);
    // The two tables refer to the node by different fields, hence the key as a parameter.
    const auto listed = [&](const QString& table, const QString& nodeKey) {
        QStringList names;
        for (const VelaRecord& row : index.findTable(table).records())
            names << nodes().findByID(row.asInteger(nodeKey)).asString(pfnNodeName);
        return names.join(' ');
    };
    // Neither list holds the outside item B or the editor unit "#"; x appears without its item.
    EXPECT_EQ(listed(ptnBidNode, pfnBidNodeID), "project A u w(送审)");
    EXPECT_EQ(listed(ptnHTWBidNode, pfnPrjBidNodeID), "v x(送审)");
}

TEST_F(CompareBuild, ASubmittedOnlyUnitKeepsItsRowsAndApprovesNothing)
{
    QJsonObject submitted = projectFrom("new=0");
    submitted["units"] = QJsonObject{{"1", json(R"({"BusinessDB": {
        "FBFXBQItem": [{"BQItemID": 1, "Code": "01", "Quantity": 2, "QuantityExpr": {"formula": "1+1"}, "Amount": 5}],
        "FBFXNormItem": [{"NormItemID": 1, "BQItemID": 1, "Amount": 5}],
        "FBFXLMMDetail": [{"NormItemID": 1, "ResID": 1, "Quantity": 3}],
        "Resource": [{"ResID": 1, "Code": "glf", "MarketRate": 9}, {"ResID": 2, "Code": "GLF", "MarketRate": 8}],
        "TradeSummary": [{"SummaryDetail": [{"Amount": 11}]}],
        "OverallServiceCost": [{"OverallServiceCostID": 1}],
        "OverallServiceCostItem": [{"OverallServiceCostID": 1, "Amount": 6}]}})")}};
    compare(withBidTables(submitted, R"({"Option": [{"TaxMethod": 1}]})"), projectFrom("old=10"));

    const VelaModel unit = unitOf(nodeNamed("new(送审)"));
    // Each condition names both sides of a row, so a value that was copied but not cleared fails
    // as well. The codes "glf" and "GLF" differ in case alone: the first, which the detail uses,
    // hands its rate to the submitted side, the other keeps its 8.
    const std::pair<QString, const char*> cases[] = {
        {ptnFBFXBQItem, "IsRealDel and Code = '01' and isNULL(Quantity) and isNULL(QuantityExpr) and isNULL(Amount) "
                        "and _SS_Amount = 5"},
        {ptnFBFXLMMDetail, "IsRealDel and isNULL(Quantity) and _SS_Quantity = 3 and _SS_Code = 'glf'"},
        {ptnResource, "Code = 'glf' and isNULL(MarketRate) and _SS_MarketRate = 9"},
        {ptnResource, "Code = 'GLF' and MarketRate = 8"},
        {ptnOverallServiceCostItem, "isNULL(Amount) and _SS_Amount = 6"},
        {ptnProjectInfo, "Content = 'new(送审)'"},
    };
    for (const auto& [table, holds] : cases)
        EXPECT_TRUE(businessTable(unit, table).locateEx(holds)) << holds;
    EXPECT_TRUE(
        TarnResourceUtils::isEmptyRecord(businessTable(unit, ptnFBFXLMMDetail).record(0).masterRecord(pfnResID)));
    EXPECT_TRUE(businessTable(unit, ptnTradeSummary)
                    .record(0)
                    .asTable(pfnSummaryDetail)
                    .locateEx("IsRealDel and isNULL(Amount) and _SS_Amount = 11"));
    EXPECT_EQ(QuillShareJobInfoUtils::getTotal(unit), 0);
    // The tax method comes from the submitted bid and reaches even the unit that exists only on
    // the approved side.
    EXPECT_EQ(optionsOf(unitOf(nodeNamed("old"))).asInteger(pfn_SS_TaxMethod), 1);
    EXPECT_EQ(businessTable(bid, ptnResource).recordCount(), 2);
    // The collected data keeps the submitted node under its own name, without the suffix.
    EXPECT_TRUE(businessTable(funcData, ptnBidNode).locate(pfnNodeName, "new"));
}
