/*
 * Checks how the items of two versions of a unit are matched and merged, from the text keys up to
 * the finished tables. Keys decide which items can be partners at all; titles, quantities and
 * reservations then choose among them, and the partners of titles, norm items and details follow
 * from that. Most tests merge two small JSON units and read the outcome as a layout, while one
 * asks the candidates directly. Many also ask for the faults of the merged unit, which must be
 * none. IDs on the two sides are independent, and several cases let them collide on purpose.
 */
#include "MergedUnit.h"
#include "NimbStrUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnItemCandidates.h"

#include <QJsonArray>

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// One bill item in short form. The quantity can be left out where it plays no part in the choice.
struct Item
{
    int id;
    QString title;
    QString code;
    double quantity = 1;
};

/// Titles are numbered as they first occur; an item with an empty title has none.
QJsonObject bill(const std::vector<Item>& items)
{
    // Titles are told apart by case here, so "A" and "a" on one side would become two titles.
    // Their IDs start at 1 in the order of first use.
    QStringList names;
    QJsonArray titles;
    QJsonArray rows;
    for (const Item& item : items) {
        if (!item.title.isEmpty() && !names.contains(item.title)) {
            names.append(item.title);
            titles.append(QJsonObject{{pfnBQItemTitleID, names.size()}, {pfnDescription, item.title}});
        }
        // The amount equals the item's ID, so the rows of one side differ in money and a mix-up
        // can show in the sums.
        rows.append(QJsonObject{{pfnBQItemID, item.id},
                                {pfnBQItemTitleID, item.title.isEmpty() ? QJsonValue() : names.indexOf(item.title) + 1},
                                {pfnCode, item.code},
                                {pfnQuantity, item.quantity},
                                {pfnAmount, item.id}});
    }
    return {{ptnFBFXBQItemTitle, titles}, {ptnFBFXBQItem, rows}};
}

TEST(ItemKeys, FollowTheSwitches)
{
    // The blanks, tabs and line breaks are there to show what a key drops. In the bill item's name
    // the blank and the line break go but the tab stays; in the norm item's code the inner blank
    // and the tab both go.
    const VelaModel unit = plainModel(identBQEsti, json(R"({
        "FBFXBQItem": [{"Code": " 0101 0100123 ", "Description": "平整 场\r\n地\t", "Spec": "三类\n土"}],
        "FBFXNormItem": [{"Code": " A1 -1\t", "Description": "人工 平整\n"}]})"));
    // A bill key is made of the long code, the short code, the name and the spec, each after an
    // underscore; a norm key of code and name. A part that is switched off leaves its underscore,
    // so the others keep their places. The short code's nine characters include the leading blank,
    // which is cut afterwards: " 0101 010" becomes "0101 010". An empty text of switches shows the
    // defaults, in which the long code is off.
    const struct
    {
        const char* switches;
        const char* billKey;
        const char* normKey;
    } cases[] = {
        {"", "__0101 010_平整场地\t_三类土", "_A1-1_人工平整"},
        {"CompareBQCode12=true\nCompareNormCode=false", "_0101 0100123_0101 010_平整场地\t_三类土", "__人工平整"},
        {"CompareBQCode9=false\nCompareNormName=false", "___平整场地\t_三类土", "_A1-1_"},
        {"CompareBQName=false", "__0101 010__三类土", "_A1-1_人工平整"},
        {"CompareBQSpec=false", "__0101 010_平整场地\t_", "_A1-1_人工平整"},
    };
    for (const auto& [switches, billKey, normKey] : cases) {
        const MatchSwitches options(switches);
        EXPECT_EQ(makeItemKey(businessTable(unit, ptnFBFXBQItem).record(0), true), billKey) << switches;
        EXPECT_EQ(makeItemKey(businessTable(unit, ptnFBFXNormItem).record(0), false), normKey) << switches;
    }
}

TEST(BillItems, PairAndTakeTheirPlaces)
{
    // In a layout "1=7" is approved item 1 with submitted item 7 as its partner, "2" an approved
    // item without one and "+7" a submitted item that was added. In the last case title A holds
    // approved 1 and 3 and submitted 6 and 8. Item 8 follows 6, whose partner is 1, so it lands
    // between 1 and 3, and title B comes after: "1=6 +8 3 2=7".
    const struct
    {
        const char* name;
        std::vector<Item> approved;
        std::vector<Item> submitted;
        const char* layout;
    } cases[] = {
        {"title and quantity beat the title", {{1, "A", "x", 5}, {2, "A", "x", 9}}, {{7, "a", "x", 9}}, "1 2=7"},
        {"the title beats the quantity", {{1, "B", "x", 9}, {2, "A", "x", 5}}, {{7, "A", "x", 9}}, "1 2=7"},
        {"else the quantity", {{1, "B", "x", 5}, {2, "C", "x", 9}}, {{7, "A", "x", 9}}, "1 2=7"},
        {"else the first", {{1, "B", "x", 5}, {2, "C", "x", 6}}, {{7, "A", "x", 9}}, "1=7 2"},
        {"keys mind the case", {{1, "A", "x"}}, {{7, "A", "X"}}, "1 +7"},
        {"kept for the item under its own title", {{1, "B", "x"}}, {{7, "A", "x"}, {8, "B", "x"}}, "1=8 +7"},
        {"unless that item's ID is an approved one", {{8, "B", "x"}}, {{7, "A", "x"}, {8, "B", "x"}}, "8=7 +8"},
        {"an item without a title pairs with none under one", {{1, "A", "x"}}, {{7, "", "x"}}, "1 +7"},
        {"nor one under a title with one without", {{1, "", "x"}}, {{7, "A", "x"}}, "1 +7"},
        {"items without a title pair among themselves by their keys",
         {{1, "", "x"}, {2, "", "y"}, {3, "", "y", 4}},
         {{7, "", "y", 4}, {8, "", "x"}},
         "1=8 2 3=7"},
        {"an untitled first candidate does not hide a titled one, which tree order puts first",
         {{1, "", "x"}, {2, "A", "x"}},
         {{7, "A", "x"}},
         "2=7 1"},
        {"new items follow the sibling before them",
         {{1, "A", "x"}, {2, "A", "y"}},
         {{6, "A", "x"}, {7, "A", "m"}, {8, "A", "n"}, {9, "A", "y"}},
         "1=6 +7 +8 2=9"},
        {"or go before the one after them",
         {{1, "A", "z"}, {2, "A", "y"}},
         {{7, "A", "m"}, {8, "A", "n"}, {9, "A", "y"}},
         "1 +7 +8 2=9"},
        {"both sides are put in tree order first",
         {{1, "A", "x"}, {2, "B", "y"}, {3, "A", "z"}},
         {{6, "A", "x"}, {7, "B", "y"}, {8, "A", "m"}},
         "1=6 +8 3 2=7"},
    };
    for (const auto& [name, approved, submitted, layout] : cases) {
        // The whole merge runs, so this checks the places of the added items too, which the
        // candidates alone know nothing of.
        const MergedUnit merged({.approved = bill(approved), .submitted = bill(submitted)});
        EXPECT_EQ(merged.layout(ptnFBFXBQItem), layout) << name;
        EXPECT_THAT(merged.faults(), IsEmpty()) << name;
    }
}

TEST(BillItems, EachTakesTheCandidateOfItsKeyThatItsTitleAndQuantityNameUnlessItIsKeptForAnother)
{
    // Keys are made of the first nine characters of the code here, titles are compared whatever their case, and each
    // submitted item is picked for in turn: "7=3" gives it approved item 3, "7=-" none.
    const struct
    {
        // The same rules as above, but seen at the moment of choice and without the sorting into
        // tree order. Among candidates of one key, title and quantity together win over the title,
        // the title over the quantity, and failing all the first is taken. With approved 1 under
        // B, submitted 7 under A must leave it to 8 under "b", so 7 gets none. If the ID of that
        // other item is also an approved ID, nothing is kept for it: 7 takes approved 8, and
        // submitted 8 goes without.
        const char* name;
        std::vector<Item> approved;
        std::vector<Item> submitted;
        const char* picks;
    } cases[] = {
        {"the title and the quantity",
         {{1, "A", "x", 5}, {2, "B", "x", 9}, {3, "A", "x", 9}},
         {{7, "a", "x", 9}},
         "7=3"},
        {"else the title", {{1, "B", "x", 9}, {2, "A", "x", 5}, {3, "A", "x", 6}}, {{7, "A", "x", 9}}, "7=2"},
        {"else the quantity", {{1, "B", "x", 5}, {2, "C", "x", 9}}, {{7, "A", "x", 9}}, "7=2"},
        {"else the first", {{1, "B", "x", 5}, {2, "C", "x", 6}}, {{7, "A", "x", 9}}, "7=1"},
        {"a quantity of 0 is one of -0", {{1, "A", "x", 3}, {2, "A", "x", -0.0}}, {{7, "A", "x", 0.0}}, "7=2"},
        {"a sole candidate, whatever its title and quantity", {{1, "B", "x", 5}}, {{7, "A", "x", 9}}, "7=1"},
        {"the first nine characters of the code", {{1, "A", "123456789a"}}, {{7, "A", "123456789b"}}, "7=1"},
        {"another code", {{1, "A", "x"}}, {{7, "A", "y"}}, "7=-"},
        {"a candidate is taken once",
         {{1, "A", "x"}, {2, "A", "x"}},
         {{7, "A", "x"}, {8, "A", "x"}, {9, "A", "x"}},
         "7=1 8=2 9=-"},
        {"items with a title and without one stay apart",
         {{1, "", "x"}, {2, "A", "x"}},
         {{7, "", "x"}, {8, "A", "x"}, {9, "", "x"}},
         "7=1 8=2 9=-"},
        {"an untitled first candidate does not hide a titled one",
         {{1, "", "x"}, {2, "A", "x"}},
         {{7, "A", "x"}},
         "7=2"},
        {"a titled sole candidate is none for an untitled item", {{1, "A", "x"}}, {{7, "", "x"}}, "7=-"},
        {"a candidate under another title is kept for a submitted item under that title",
         {{1, "B", "x"}},
         {{7, "A", "x"}, {8, "b", "x"}},
         "7=- 8=1"},
        {"unless that item's ID is an approved one", {{8, "B", "x"}}, {{7, "A", "x"}, {8, "B", "x"}}, "7=8 8=-"},
        {"a candidate under the item's own title is not kept for another",
         {{1, "A", "x"}, {2, "B", "x"}},
         {{7, "A", "x"}, {8, "B", "x"}},
         "7=1 8=2"},
    };
    for (const auto& [name, approved, submitted, picks] : cases) {
        const VelaTable approvedItems = businessTable(plainModel(identBQEsti, bill(approved)), ptnFBFXBQItem);
        const VelaTable submittedItems = businessTable(plainModel(identBQEsti, bill(submitted)), ptnFBFXBQItem);
        // Made anew for each case, because a pick uses its candidate up.
        TarnItemCandidates candidates({.approved = approvedItems, .submitted = submittedItems}, true);
        QStringList picked;
        // The order of the calls matters: with two equal candidates and three items, 7 and 8 get 1
        // and 2, and 9 finds none left.
        for (const VelaRecord& item : submittedItems.records()) {
            const VelaRecord pick = candidates.pickItemCandidate(item);
            picked << QString("%1=%2").arg(item.id()).arg(pick ? QString::number(pick.id()) : QString("-"));
        }
        EXPECT_EQ(picked.join(' ').toStdString(), picks) << name;
    }
}

TEST(BillItems, AnAddedItemShowsWhatWasSubmittedAndApprovesNothing)
{
    // With nothing approved, the item, its norm item and its detail all have to be added. Their
    // text stays readable, while formulas, amounts and resources move to the submitted side.
    const MergedUnit merged({.approved = {}, .submitted = json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 5, "Description": "屋面"}],
        "FBFXBQItem": [{"BQItemID": 7, "BQItemTitleID": 5, "Code": "x", "Description": "防水", "Unit": "m2", "GUID": "g",
                        "QuantityExpr": {"formula": "2*3"}, "Quantity": 6, "Amount": 60}],
        "FBFXNormItem": [{"NormItemID": 8, "BQItemID": 7, "Code": "n", "ResID": 3, "Amount": 60}],
        "FBFXLMMDetail": [{"LMMDetailID": 9, "NormItemID": 8, "ResID": 3, "Quantity": 2}],
        "Resource": [{"ResID": 3, "Code": "R", "Description": "卷材", "CostTypeID": 2, "MarketRate": 30, "BudgetRate": 25}],
        "Option": [{"EstiByMarketRate": false}]})")});
    EXPECT_THAT(merged.faults(), IsEmpty());

    const VelaRecord item = merged.partner(ptnFBFXBQItem, 7);
    EXPECT_EQ(item.asString(pfnCode) + item.asString(pfnDescription) + item.asString(pfnUnit), "x防水m2");
    EXPECT_EQ(item.asString(pfn_SS_QuantityExpr), "2*3");
    EXPECT_TRUE(item.isNull(pfnQuantityExpr));
    // The submitted "g" is replaced by a new and much longer identifier.
    EXPECT_GT(item.asString(pfnGUID).size(), 30);
    // The added item lies under a title of its own for submitted-only items, and not under 屋面.
    EXPECT_EQ(item.masterRecord(pfnBQItemTitleID).asString(pfn_SS_Description), "仅送审项目");

    const VelaRecord norm = merged.partner(ptnFBFXNormItem, 8);
    // The row points at the empty resource, so the cost type and the description of the submitted
    // resource have to be kept in the row's own submitted fields.
    EXPECT_TRUE(TarnResourceUtils::isEmptyRecord(norm.masterRecord(pfnResID)));
    EXPECT_EQ(norm.asInteger(pfn_SS_CostTypeID), 2);
    const VelaRecord detail = merged.partner(ptnFBFXLMMDetail, 9);
    EXPECT_EQ(detail.asString(pfn_SS_Description), "卷材");
    // The submitted unit does not estimate by market rate, so the audit row shows the budget rate
    // of 25 and not the 30.
    EXPECT_EQ(TarnAuditingDBUtils::getAudiRecByBusRec(detail, false).asFloat(pfnMarketRate), 25);
}

TEST(BillItems, LinkTheirTitles)
{
    // Item m has moved from 主体 to 基础, and comes first; 屋顶 was renamed; 杂项 has only gained an item.
    const MergedUnit merged({.approved = json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 1, "Description": "土建"},
                            {"BQItemTitleID": 2, "PID": 1, "Description": "基础"},
                            {"BQItemTitleID": 3, "PID": 1, "Description": "主体", "Quantity": 3},
                            {"BQItemTitleID": 4, "Description": "屋面"},
                            {"BQItemTitleID": 5, "Description": "杂项"}, {"BQItemTitleID": 6, "Description": "新增"}],
        "FBFXBQItem": [{"BQItemTitleID": 2, "Code": "m"}, {"BQItemTitleID": 2, "Code": "b"},
                       {"BQItemTitleID": 3, "Code": "a"}, {"BQItemTitleID": 4, "Code": "c"},
                       {"BQItemTitleID": 5, "Code": "d"}, {"BQItemTitleID": 6, "Code": "e"}]})"),
                             .submitted = json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 10, "Description": "土建"},
                            {"BQItemTitleID": 11, "PID": 10, "Description": "主体", "Quantity": 4},
                            {"BQItemTitleID": 12, "PID": 10, "Description": "基础"},
                            {"BQItemTitleID": 13, "Description": "屋顶"}],
        "FBFXBQItem": [{"BQItemTitleID": 11, "Code": "m"}, {"BQItemTitleID": 11, "Code": "a"},
                       {"BQItemTitleID": 12, "Code": "b"}, {"BQItemTitleID": 12, "Code": "d"},
                       {"BQItemTitleID": 13, "Code": "c"}]})")});

    // Title 2 goes to 12 and not to 11, although its first item m came from 11: the shared name 基础
    // outweighs the first item. 屋面 and 屋顶 share no name but are linked through item c. Item d came
    // from 12, which already has its partner, so title 5 stays without one.
    EXPECT_EQ(merged.layout(ptnFBFXBQItemTitle), "1=10 2=12 3=11 4=13 5 6");
    QStringList names;
    for (const VelaRecord& title : merged.table(ptnFBFXBQItemTitle).records())
        names.append(title.asString(pfn_SS_Description));
    // Title 5 has no partner but holds a submitted item, so it shows its own name on the submitted
    // side. Title 6 holds nothing that was submitted and shows an empty one.
    EXPECT_EQ(names.join(','), "土建,基础,主体,屋顶,杂项,");
    // The submitted title has 4, yet the approved title's 3 is what stands on the submitted side.
    EXPECT_EQ(merged.partner(ptnFBFXBQItemTitle, 11).asFloat(pfn_SS_Quantity), 3);
}

TEST(BillItems, PairTheRowsBelowThem)
{
    // The IDs are set to mislead. Submitted bill item 2 has the code of approved item 1, but the
    // ID of approved item 2; norm items looked up by the raw ID would pair 7 with norm item 1,
    // which lies below "y".
    const QJsonObject approved = json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
        "FBFXBQItem": [{"BQItemID": 1, "BQItemTitleID": 1, "Code": "x"}, {"BQItemID": 2, "BQItemTitleID": 1, "Code": "y"}],
        "FBFXNormItem": [{"NormItemID": 1, "BQItemID": 2, "Code": "n"}, {"NormItemID": 2, "BQItemID": 1, "Code": "n"}],
        "FBFXLMMDetail": [{"LMMDetailID": 1, "NormItemID": 2, "ResID": 1}, {"LMMDetailID": 2, "NormItemID": 2, "ResID": 2}],
        "Resource": [{"ResID": 1, "Code": "R1"}, {"ResID": 2, "Code": "R2@1"}]})");
    const QJsonObject submitted = json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
        "FBFXBQItem": [{"BQItemID": 2, "BQItemTitleID": 1, "Code": "x"}],
        "FBFXNormItem": [{"NormItemID": 7, "BQItemID": 2, "Code": "n"}, {"NormItemID": 8, "BQItemID": 2, "Code": "n"}],
        "FBFXLMMDetail": [{"LMMDetailID": 7, "NormItemID": 7, "ResID": 1}],
        "Resource": [{"ResID": 1, "Code": "R2"}]})");
    const MergedUnit merged({.approved = approved, .submitted = submitted});
    // Norm item 7 takes 2, the only "n" below "x", and 8 is added because no other is left there.
    EXPECT_EQ(merged.layout(ptnFBFXNormItem), "1 2=7 +8");
    // Both submitted detail and approved detail 1 have resource ID 1, but the codes decide: "R2"
    // pairs with "R2@1", so the part from "@" on does not count.
    EXPECT_EQ(merged.layout(ptnFBFXLMMDetail), "1 2=7");
}

TEST(NormItems, TopLevelItemsWithoutATitlePairAmongThemselves)
{
    // The same unit stands on both sides, so each row must find itself. Item 2 is included to show
    // that a sub-item needs no title either.
    const QJsonObject unit = json(R"({
        "FBFXNormItem": [{"NormItemID": 1, "Code": "a", "Amount": 10}, {"NormItemID": 2, "PID": 1, "Code": "b"},
                         {"NormItemID": 3, "Code": "c", "Amount": 20}]})");
    const MergedUnit merged({.approved = unit, .submitted = unit}, identNormEsti);
    EXPECT_EQ(merged.layout(ptnFBFXNormItem), "1=1 2=2 3=3");
    EXPECT_THAT(merged.faults(), IsEmpty());
}

TEST(NormItems, ASubItemThatIsOfferedAgainKeepsItsPartner)
{
    const MergedUnit merged({.approved = json(R"({
        "FBFXNormItemTitle": [{"NormItemTitleID": 1}],
        "FBFXNormItem": [{"NormItemID": 1, "NormItemTitleID": 1, "Code": "a"},
                         {"NormItemID": 2, "NormItemTitleID": 1, "PID": 1, "Code": "b"}]})"),
                             .submitted = json(R"({
        "FBFXNormItemTitle": [{"NormItemTitleID": 5}],
        "FBFXNormItem": [{"NormItemID": 6, "NormItemTitleID": 5, "Code": "a"},
                         {"NormItemID": 7, "NormItemTitleID": 5, "PID": 6, "Code": "b"},
                         {"NormItemID": 8, "NormItemTitleID": 5, "Code": "b"},
                         {"NormItemID": 9, "NormItemTitleID": 5, "Description": "a heading without a code"}]})")},
                            identNormEsti);
    // Submitted 7 and 8 share the code "b". Sub-item 7 pairs with 2 and keeps it, so 8 at the top
    // level is added. Heading 9 has neither a code nor any content and is left out.
    EXPECT_EQ(merged.layout(ptnFBFXNormItem), "1=6 +8 2=7");
    EXPECT_TRUE(merged.partner(ptnFBFXNormItem, 8).isNull(pfnPID));
    // The submitted title 5 has become the approved title 1; a title ID taken over as it was would
    // point at no row.
    EXPECT_EQ(merged.partner(ptnFBFXNormItem, 8).asInteger(pfnNormItemTitleID), 1);
}

TEST(NormItems, StruckOutRowsWithoutACodeOrATitleKeepTheirMoney)
{
    // 9 has no code but a coded sub-item with a detail; 12 has no code and nothing in it. Day-work item 2 has no title.
    const MergedUnit merged({.approved = json(R"({
        "FBFXNormItemTitle": [{"NormItemTitleID": 1}],
        "FBFXNormItem": [{"NormItemID": 1, "NormItemTitleID": 1, "Code": "a", "Amount": 10}],
        "DayWorkItemTitle": [{"DayWorkItemTitleID": 1, "Description": "人工"}],
        "DayWorkItem": [{"DayWorkItemID": 1, "DayWorkItemTitleID": 1, "Description": "普工", "Amount": 5}]})"),
                             .submitted = json(R"({
        "FBFXNormItemTitle": [{"NormItemTitleID": 5}],
        "FBFXNormItem": [{"NormItemID": 6, "NormItemTitleID": 5, "Code": "a", "Amount": 10},
                         {"NormItemID": 9, "NormItemTitleID": 5, "Description": "土方", "Amount": 30},
                         {"NormItemID": 10, "NormItemTitleID": 5, "PID": 9, "Code": "b", "Quantity": 2, "Amount": 30},
                         {"NormItemID": 11, "NormItemTitleID": 5, "Description": "空", "Quantity": 0},
                         {"NormItemID": 12, "NormItemTitleID": 5, "PID": 11}],
        "FBFXLMMDetail": [{"LMMDetailID": 3, "NormItemID": 10, "ResID": 1, "Quantity": 4, "Amount": 20}],
        "Resource": [{"ResID": 1, "Code": "R1"}],
        "DayWorkItemTitle": [{"DayWorkItemTitleID": 1, "Description": "人工"}],
        "DayWorkItem": [{"DayWorkItemID": 1, "DayWorkItemTitleID": 1, "Description": "普工", "Amount": 5},
                        {"DayWorkItemID": 2, "Description": "机械", "Amount": 7}]})")},
                            identNormEsti);
    EXPECT_THAT(merged.faults(), IsEmpty());
    // Row 9 is kept for the sake of the 30 below it. Rows 11 and 12 hold no code, quantity or
    // amount between them and are left out.
    EXPECT_EQ(merged.layout(ptnFBFXNormItem), "1=6 +9 +10");
    // Added rows have IDs of the merged unit, so the parent's ID has to be translated as well: the
    // submitted 9 would be wrong here.
    EXPECT_EQ(merged.partner(ptnFBFXNormItem, 10).asInteger(pfnPID), merged.partner(ptnFBFXNormItem, 9).id());
    EXPECT_EQ(merged.layout(ptnFBFXLMMDetail), "+3");
    EXPECT_EQ(merged.layout(ptnDayWorkItem), "1=1 +2");
    // Day-work item 2 had no title to follow, so it goes under the title for submitted-only rows.
    const VelaRecord title = merged.partner(ptnDayWorkItem, 2).masterRecord(pfnDayWorkItemTitleID);
    EXPECT_EQ(title.asString(pfnDescription), "仅送审项目");
}

TEST(NormItems, AnEmptyRowWithoutACodeBelowAKeptRowStaysWithItsSubmittedSide)
{
    // Only an unpaired heading at the top may be left out; below a kept row an empty one is part of what was submitted.
    // Here 8 lies below a paired row, 9 below an added one, 10 two levels down.
    const std::pair<const char*, QString> cases[] = {
        {R"({
            "FBFXBQItemTitle": [{"BQItemTitleID": 1}],
            "FBFXBQItem": [{"BQItemID": 1, "BQItemTitleID": 1, "Code": "x", "Amount": 10},
                           {"BQItemID": 2, "BQItemTitleID": 1, "Code": "y", "Amount": 5}],
            "FBFXNormItem": [{"NormItemID": 7, "BQItemID": 1, "Code": "n", "Amount": 10},
                             {"NormItemID": 8, "BQItemID": 1, "Description": "说明"},
                             {"NormItemID": 9, "BQItemID": 2, "Description": "说明", "Quantity": 0},
                             {"NormItemID": 10, "BQItemID": 2, "PID": 9, "Description": "说明"},
                             {"NormItemID": 11, "BQItemID": 2, "Code": "m", "Amount": 5}]})",
         identBQEsti},
        {R"({
            "FBFXNormItemTitle": [{"NormItemTitleID": 1}],
            "FBFXNormItem": [{"NormItemID": 7, "NormItemTitleID": 1, "Code": "n", "Amount": 10},
                             {"NormItemID": 8, "NormItemTitleID": 1, "PID": 7, "Description": "说明"},
                             {"NormItemID": 11, "NormItemTitleID": 1, "Code": "m", "Amount": 5},
                             {"NormItemID": 9, "NormItemTitleID": 1, "PID": 11, "Description": "说明", "Quantity": 0},
                             {"NormItemID": 10, "NormItemTitleID": 1, "PID": 9, "Description": "说明"}]})",
         identNormEsti},
    };
    for (const auto& [submitted, ident] : cases) {
        SCOPED_TRACE(ident.toStdString());
        const bool billed = ident == identBQEsti;
        const MergedUnit merged({.approved = billed ? bill({{1, "", "x"}}) : json(R"({
                "FBFXNormItemTitle": [{"NormItemTitleID": 1}],
                "FBFXNormItem": [{"NormItemID": 1, "NormItemTitleID": 1, "Code": "n", "Amount": 10}]})"),
                                 .submitted = json(submitted)},
                                ident);
        EXPECT_THAT(merged.faults(), IsEmpty());
        for (const int id : {8, 9, 10}) {
            const VelaRecord empty = merged.partner(ptnFBFXNormItem, id);
            // Stops the test if the row was dropped, as the next line reads from it.
            ASSERT_TRUE(empty) << id;
            EXPECT_EQ(empty.asString(pfn_SS_Description), "说明") << id;
        }

        // And the law says so: losing one is a fault.
        merged.partner(ptnFBFXNormItem, 10).Delete();
        // The faults are worked out from the tables as they are now, so the deletion shows. It
        // also proves that the empty list above was not empty merely because such a loss goes
        // unseen.
        EXPECT_THAT(merged.faults().join('\n').toStdString(), HasSubstr("FBFXNormItem"));
    }
}

} // namespace
