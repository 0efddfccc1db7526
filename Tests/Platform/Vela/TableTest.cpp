/*
 * Pins down what tables, records, views and handles promise: how values convert, how names
 * resolve, how IDs are given out, what a copy carries over, and how sorting, trees and deletion
 * behave. Each fixture test starts from an empty SmallModel, so generated IDs begin at 1 and the
 * expected ID lists can be read off the order of the add() calls. Refused actions go through
 * refusalOf(), mostly to check that the message names the cause.
 */
#include "SmallModel.h"

#include <limits>

using testing::HasSubstr;

namespace {

struct VelaTables : testing::Test, SmallModel
{};

TEST_F(VelaTables, ConvertsValuesAndKeepsNullApartFromZero)
{
    const VelaRecord item = add(items);
    // An empty string is null for a number but a value for text. Enums drop the fraction towards
    // zero, so -2.9 gives -2. An invalid QVariant stands for null, on the way in and out.
    const std::tuple<const char*, QVariant, QVariant> cases[] = {
        {"Rate", " 1.25e2 ", 125.0}, {"Rate", "", {}},     {"Rate", 0, 0.0},
        {"Type", -2.9, -2},          {"Code", 0.1, "0.1"}, {"Code", "", ""},
        {"Done", "true", true},      {"Done", 0, false},   {"Code", {}, {}},
        {"Quantity", 3, 3.0}};
    for (const auto& [field, written, expected] : cases) {
        item.setValue(field, written);
        EXPECT_EQ(item.value(field), expected) << field;
        // QVariant compares numbers across types, so an integer 3 would equal 3.0; only the type
        // check shows that the field converted the value.
        EXPECT_EQ(item.value(field).userType(), expected.userType()) << field;
        EXPECT_EQ(item.isNull(field), !expected.isValid()) << field;
    }

    // In turn: no number, not finite, beyond a 32-bit integer, a calculated field, a null key, and
    // a field that does not exist.
    const std::pair<const char*, QVariant> refused[] = {
        {"Rate", "abc"}, {"Rate", std::numeric_limits<double>::infinity()},
        {"Type", 3e9},   {"Amount", 1},
        {"ItemID", {}},  {"Missing", 1}};
    for (const auto& write : refused) {
        EXPECT_THAT(refusalOf([&] { item.setValue(write.first, write.second); }),
                    AllOf(HasSubstr("FBFXItem"), HasSubstr(write.first)));
    }
}

TEST_F(VelaTables, NamesIgnoreCaseAndAFullNameWinsOverASecondName)
{
    const VelaModeScope schemaMode(model, VelaMode::Schema);
    // This second name equals the full name of another table. The lookup must still give that
    // other table, while items answers to the name when asked directly.
    items.schema().setSecondName("Resource");
    details.schema().setSecondName("Part");
    EXPECT_EQ(model.findTable("BUSINESS", "fbfx:item"), items);
    EXPECT_EQ(model.findTable("Business", "part"), details);
    EXPECT_EQ(model.findTable("Business", "Resource"), resources);
    EXPECT_FALSE(model.findTable("Business", "Item").locate("Any", 1));
    EXPECT_TRUE(items.isSelfName("resource"));
}

TEST_F(VelaTables, RowsKeepTheirValuesWhenFieldsComeAndGo)
{
    const VelaRecord item = add(items, {{"Code", "A"}, {"Rate", 2}});
    EXPECT_THAT(refusalOf([&] { items.schema().removeField("Code"); }), HasSubstr("schema mode"));

    const VelaModeScope schemaMode(model, VelaMode::Schema);
    items.schema().removeField("Code");
    // The new field has the name and type of the removed one, yet must not bring back the old "A",
    // neither in the row nor in a clone. Rate is looked up by name again below, as removing a
    // field may move the indexes.
    items.schema().addField(VelaFieldKind::Data, "Code", VelaDataType::Text);
    for (const VelaRecord& row : {item, model.clone().findTable("Business", "FBFXItem").record(0)}) {
        EXPECT_TRUE(row.isNull("Code"));
        EXPECT_EQ(row.asFloat(items.schema().indexOf("Rate")), 2);
    }
}

TEST_F(VelaTables, NeverHandsOutAnIDTwice)
{
    add(items, {{"ItemID", 0}});
    add(items, {{"ItemID", 7}}).Delete();
    // Row 7 is deleted, but the next ID is still 8, and a clone remembers that too.
    EXPECT_EQ(model.clone().findTable("Business", "FBFXItem").newRecord().id(), 8);
    EXPECT_THAT(refusalOf([&] { add(items, {{"ItemID", 0}}); }), HasSubstr("ID 0"));
    // A caller may reuse the free ID 7 explicitly; only the generated IDs skip it. Its parent is
    // row 0, which is a real ID and differs from no parent: searching PID for 0 finds 7, searching
    // for null finds 0.
    add(items, {{"ItemID", 7}, {"PID", 0}});
    EXPECT_EQ(idsOf(items.findAll("PID", 0)), Ids{7});
    EXPECT_EQ(idsOf(items.findAll("PID", {})), Ids{0});
    // A fraction must match nothing; cut to an integer it would find the child of row 0.
    EXPECT_FALSE(items.locate("PID", 0.5));
}

TEST_F(VelaTables, CopiesByNameWithIDsFormulasNullsAndNestedRows)
{
    const VelaRecord item = add(items, {{"ItemID", 5}, {"Code", "A"}});
    item.setExpression("Quantity", "2 * 3");
    add(item.asTable("Notes"), {{"NoteID", 9}, {"Rate", 1}});
    add(resources).setIsNull("Rate");

    const SmallModel other;
    other.items.appendFrom(items);
    other.resources.appendFrom(resources);
    other.audit.appendFrom(items);
    const VelaRecord copy = other.items.findByID(5);
    EXPECT_EQ(copy.expression("Quantity"), "2 * 3");
    EXPECT_EQ(idsOf(copy.asTable("Notes").records()), Ids{9});
    EXPECT_TRUE(other.resources.record(0).isNull("Rate")) << "a null beats the default";
    // The audit table has its own key, so the copied row gets ID 1, and ItemID 5 arrives by name.
    // Quantity is a plain data field there and receives the result of the formula, 6.
    const VelaRecord audited = other.audit.findByID(1);
    EXPECT_EQ(audited.masterRecord("ItemID"), copy);
    EXPECT_EQ(audited.asFloat("Quantity"), 6);

    // Assigning replaces everything but the key: fields that are null in the source become null,
    // and nested rows that it lacks disappear.
    copy.assign(add(items, {{"Rate", 4}}));
    EXPECT_EQ(copy.id(), 5);
    EXPECT_TRUE(copy.isNull("Code"));
    EXPECT_EQ(copy.asTable("Notes").recordCount(), 0);
}

TEST_F(VelaTables, CopyPlanMovesValuesAndFormulasOrNothing)
{
    using enum VelaFieldCopy::What;
    const VelaRecord source = add(items, {{"Code", "no number"}});
    source.setExpression("Quantity", "2 * 3");
    const VelaRecord target = add(items, {{"Type", 1}});
    const auto at = [&](const char* field) { return items.schema().indexOf(field); };

    // Each entry names the target field first, then the source field. Rate gets the result 6, Code
    // the text of the formula, Quantity the formula itself, and the null Type of the source
    // overwrites the 1.
    target.copyFrom(source, {{at("Rate"), at("Quantity")},
                             {at("Code"), at("Quantity"), FormulaText},
                             {at("Quantity"), at("Quantity"), Formula},
                             {at("Type"), at("Type")}});
    EXPECT_EQ(target.asFloat("Rate"), 6);
    EXPECT_EQ(target.asString("Code"), "2 * 3");
    EXPECT_EQ(target.expression("Quantity"), "2 * 3");
    EXPECT_TRUE(target.isNull("Type"));

    // The first entry could be carried out, but "no number" does not fit Rate, so Code must stay
    // as it was.
    refusalOf([&] { target.copyFrom(source, {{at("Code"), at("Code")}, {at("Rate"), at("Code")}}); });
    EXPECT_EQ(target.asString("Code"), "2 * 3");
}

TEST_F(VelaTables, PropertyTableAlwaysHasOneRecord)
{
    const VelaPropTable properties(option);
    properties.setAsInteger("Digits", 4);
    const SmallModel other;
    other.option.appendFrom(option);
    EXPECT_EQ(VelaPropTable(other.option).asInteger("Digits"), 4);
    // Clearing puts the defaults back instead of removing the record, so the earlier handle still
    // works and reads 2.
    option.clear();
    EXPECT_EQ(properties.asInteger("Digits"), 2);
    refusalOf([&] { add(option); });
    refusalOf([&] { properties.Delete(); });
}

TEST_F(VelaTables, SortsStablyAndViewsFollow)
{
    for (const char* code : {"b", "a", "b", "a"})
        add(items, {{"Code", code}, {"Type", 1}});
    const VelaView following = items.createView("Type = 1");
    const VelaView fixed = items.createStaticView("Type = 1");
    following.sort("ItemID desc");
    add(items, {{"Type", 1}});
    items.findByID(1).setTag(1);

    items.sort("Code DESC, @Tag");
    // Among the "b" rows, 3 comes before 1 because only row 1 carries a tag. Rows 2 and 4 tie and
    // keep their order; row 5 has no code and comes last. The following view keeps its own order
    // and picks up row 5, which the static view, filled earlier, does not.
    EXPECT_EQ(idsOf(items.records()), (Ids{3, 1, 2, 4, 5}));
    EXPECT_EQ(idsOf(following.records()), (Ids{5, 4, 3, 2, 1}));
    EXPECT_EQ(idsOf(fixed.records()), (Ids{1, 2, 3, 4}));
}

TEST_F(VelaTables, TreeLeavesNoRowOutAndRefusesACycle)
{
    // Rows 1 to 5 get these parents: 2 is the root, 3 and 4 stand below it, 1 below 3, and 5 names
    // a parent that does not exist.
    for (const QVariant& parent : QVariantList{3, {}, 2, 2, 99})
        add(items, {{"PID", parent}});
    add(details, {{"DetailID", 10}, {"ItemID", 2}});
    add(details, {{"DetailID", 11}});
    EXPECT_EQ(idsOf(items.findByID(2).descendants()), (Ids{3, 1, 4}));
    EXPECT_EQ(items.findByID(1).level(), 2);
    // A detail follows the whole subtree of its item, so 10 comes after 4. The orphan 5 and detail
    // 11, which has no item, are still listed.
    EXPECT_EQ(idsOf(VelaDataSource({items.createView(), details.createView()}).records()),
              (Ids{2, 3, 1, 4, 10, 5, 11}));

    const VelaRecord top = items.findByID(2);
    // This closes the ring 2, 1, 3. Deleting from inside it must still end, taking 2, 3, 1 and 4
    // along.
    top.setAsInteger("PID", 1);
    EXPECT_THAT(refusalOf([&] { recordsInTreeOrder(items); }), HasSubstr("cycle"));
    EXPECT_THAT(refusalOf([&] { top.descendants(); }), HasSubstr("cycle"));
    EXPECT_THAT(refusalOf([&] { top.level(); }), HasSubstr("cycle"));
    top.Delete();
    EXPECT_EQ(idsOf(items.records()), Ids{5});
}

TEST_F(VelaTables, LongChainsOverflowNoStack)
{
    constexpr int kRows = 100'000;
    // Each row is the child of the one before, giving 100,000 levels. Walking the tree and the
    // cascading delete have to cope with that depth, while evaluating the last formula must be
    // refused with an exception.
    for (int id = 1; id <= kRows; ++id)
        add(items, {{"PID", id - 1}}).setExpression("Quantity", "~PID.Quantity + 1");
    EXPECT_EQ(recordsInTreeOrder(items).count(), kRows);
    EXPECT_THAT(refusalOf([&] { items.findByID(kRows).asFloat("Quantity"); }), HasSubstr("chain"));
    items.record(0).Delete();
    EXPECT_EQ(items.recordCount(), 0);
}

TEST(VelaHandles, OutliveTheirModelHandleAndTheirRow)
{
    // The temporary model goes at the end of this statement, so from here on the record handle
    // alone keeps its data alive.
    const VelaRecord item = add(SmallModel().items, {{"Code", "A"}});
    item.Delete();
    EXPECT_EQ(item.asString("Code"), "A");
    EXPECT_EQ(item.recNo(), -1);
    EXPECT_THAT(refusalOf([&] { item.setAsString("Code", "B"); }), HasSubstr("deleted"));
    refusalOf([&] { add(item.asTable("Notes")); });
}

} // namespace
