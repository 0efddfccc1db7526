/*
 * Turns the events that a small model raises into short lines of text and compares them, in order,
 * with what the edits should have caused. A test attaches the one listener to the list of a model,
 * a table or a field, or to a view, edits some rows and then reads the log. Reading empties the
 * log, so a check covers only what was heard since the one before. The row numbers in the expected
 * texts follow from the order in which rows are added, so another add() in a test shifts them.
 */
#include "SmallModel.h"

#include <functional>

namespace {

struct Listener : IVelaBeforeDeleteRecordEvent,
                  IVelaAfterDeleteRecordEvent,
                  IVelaAfterInsertRecordEvent,
                  IVelaAfterUpdateFieldEvent,
                  VelaViewObserver
{
    void onBeforeDeleteRecord(VelaRecord& record, bool& cancel) override
    {
        note("deleting", record);
        // With no handler set, `cancel` becomes false and the deletion goes on.
        cancel = beforeDelete && beforeDelete(record);
    }
    void onAfterDeleteRecord(VelaRecord& record) override { note("deleted", record); }
    void onAfterInsertRecord(VelaRecord& record) override { note("inserted", record); }
    void onAfterUpdateField(VelaField& field, bool formulaChanged) override
    {
        note(formulaChanged ? "formula" : "value", field.record());
    }
    void recordChanged(const VelaRecord& record, const QSet<QString>& fields) override
    {
        // A QSet has no fixed order, so the names are sorted to make the text the same on each
        // run.
        QStringList names = fields.values();
        names.sort();
        note(names.join('+'), record);
    }
    void rowsChanged() override { log << "rows"; }

    void note(const QString& what, const VelaRecord& record)
    {
        // The mode serves as a count of exclamation marks: none for a direct edit, one during an
        // undo and two during a redo.
        const int replay = record.model().doCommandMode();
        log << QString("%1 %2 %3").arg(what, record.table().name()).arg(record.id()) + QString("!").repeated(replay);
    }
    std::string heard() { return std::exchange(log, {}).join(", ").toStdString(); }

    QStringList log;
    std::function<bool(const VelaRecord&)> beforeDelete;
};

struct VelaEvents : testing::Test, SmallModel
{
    Listener listener;
};

TEST_F(VelaEvents, DeletingTakesOwnedRowsFirstAndLeavesReferredOnes)
{
    const VelaRecord top = add(items);
    const VelaRecord child = add(items, {{"PID", 1}});
    add(child.asTable("Notes"));
    add(child.asTable("Notes"), {{"PID", 1}});
    add(details, {{"ItemID", 2}, {"ResID", add(resources).id()}});
    add(audit, {{"AudiID", 30}, {"ItemID", 1}});
    model.beforeDeleteEventList().attach(&listener);

    // Row 1 is named twice and its child once more, yet each is heard of once. Owned rows go
    // before their owner, the last added first: Notes 2, Notes 1 and Detail 1 before Item 2. "Item
    // 30" is the row in `audit`, which refers to Item 1. Deleting Resource 1 does not take the
    // detail that refers to it.
    model.batchRemoveRecord({resources.record(0), top, child, top});
    EXPECT_EQ(listener.heard(), "deleting Resource 1, deleting Notes 2, deleting Notes 1, deleting Detail 1, "
                                "deleting Item 2, deleting Item 30, deleting Item 1");
    EXPECT_EQ(items.recordCount() + details.recordCount() + audit.recordCount(), 0);
}

TEST_F(VelaEvents, RowThatAHandlerKeepsKeepsItsOwner)
{
    const VelaRecord top = add(items);
    add(details, {{"ItemID", 1}});
    model.beforeDeleteEventList().attach(&listener);

    // Only the detail is refused, yet its item must stay too, or the detail would refer to a row
    // that is gone.
    listener.beforeDelete = [&](const VelaRecord& record) { return record.table() == details; };
    top.Delete();
    listener.beforeDelete = [](const VelaRecord&) -> bool { throw VelaException("no"); };
    EXPECT_EQ(refusalOf([&] { top.Delete(); }), "no");
    EXPECT_EQ(items.recordCount() + details.recordCount(), 2);

    // The handler detaches the listener while the event is being delivered, so the list has to
    // bear a change in the middle of a call.
    listener.beforeDelete = [&](const VelaRecord&) {
        model.beforeDeleteEventList().detach(&listener);
        return false;
    };
    top.Delete();
    EXPECT_EQ(items.recordCount() + details.recordCount(), 0);
}

TEST_F(VelaEvents, FireOnlyForRealChangesToStandingRowsInTheNormalMode)
{
    items.schema().afterInsertEventList().attach(&listener);
    items.schema().afterDeleteEventList().attach(&listener);
    items.schema().findFieldSchema("Quantity").afterUpdateEventList().attach(&listener);
    {
        const VelaModeScope bulk(model, VelaMode::Bulk);
        add(items).setAsFloat("Quantity", 1);
        EXPECT_FALSE(model.fetchCommand());
    }
    {
        const VelaPauseEventsScope pause(model);
        add(items).Delete();
    }
    // Clearing removes the row left by the bulk block without a deletion event. The numbers 1 and
    // 2 are not used again, so the next row is Item 3.
    items.clear();
    EXPECT_EQ(listener.heard(), "");

    const VelaRecord item = add(items, {{"Quantity", 1}});
    // Setting the value that already stands raises nothing, so the log has a single "value" entry,
    // for the change to 2.
    item.setAsFloat("Quantity", 1);
    item.setAsFloat("Quantity", 2);
    item.setExpression("Quantity", "1 + 1");
    // Takes the edits so far out of the way, so that the next command holds the deletion alone.
    // Its undo then inserts Item 3 and its redo deletes it.
    model.fetchCommand();
    item.Delete();
    const VelaCommand command = model.fetchCommand();
    command.undo();
    command.redo();
    EXPECT_EQ(listener.heard(),
              "inserted Item 3, value Item 3, formula Item 3, deleted Item 3, inserted Item 3!, deleted Item 3!!");
}

TEST_F(VelaEvents, ObserversHearOfAnUpdateOnceAndOnlyOfWhatItKept)
{
    const VelaRecord item = add(items);
    VelaView view = items.createView();
    view.addObserver(&listener);
    item.setAsString("Code", "A");
    EXPECT_EQ(listener.heard(), "Code Item 1");

    VelaUpdateScope update(model);
    item.setAsString("Code", "B");
    {
        // The inner scope ends without a commit, so the change of Type is dropped and must be
        // missing from the later notice.
        const VelaUpdateScope cancelled(model);
        item.setAsInteger("Type", 1);
    }
    item.setAsFloat("Rate", 1);
    add(items);
    add(items);
    EXPECT_EQ(listener.heard(), "");
    update.commit();
    // Two fields of one row are merged into one notice, and two added rows into one "rows".
    EXPECT_EQ(listener.heard(), "Code+Rate Item 1, rows");

    // Letting go of the view ends the notices, although the listener was not removed from it.
    view = {};
    item.setAsString("Code", "C");
    EXPECT_EQ(listener.heard(), "");
}

} // namespace
