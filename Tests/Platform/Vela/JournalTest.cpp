/*
 * Checks the undo journal by making the same random edits to a model and to a plain list of rows,
 * then comparing the two. Edits run singly and inside nested brackets, and an abandoned bracket
 * must bring the model back to the list as copied at its start. Each round is fetched as one
 * command. All commands are then undone from last to first and redone from first to last, against
 * the lists saved between rounds. The second test covers a rollback after a fetch within the
 * bracket.
 */
#include "SmallModel.h"

#include <algorithm>
#include <random>

namespace {

// What the plain list remembers of a row. Of the notes only the number is kept, as that is all
// that is compared.
struct Row
{
    int id;
    int parent; ///< 0 for null, as is the type
    int type;
    int notes;
};
using Rows = std::vector<Row>;

/// Makes each random edit both to a table and to a plain list of rows.
class RandomEdits : public SmallModel
{
public:
    // The seed fixes the whole run, so a failure can be repeated from the seed in its trace.
    explicit RandomEdits(unsigned seed) : m_random(seed) {}

    // The bound must not be 0, so callers make sure that there are rows before they pick one.
    int below(size_t bound) { return static_cast<int>(m_random() % bound); }

    void insert(int position)
    {
        // One row in four gets a parent among the rows already there, so that deletions have
        // something to cascade to.
        const int parent = !rows.empty() && below(4) == 0 ? rows[below(rows.size())].id : 0;
        const VelaRecord record = items.newRecord();
        record.setValue("PID", nullable(parent));
        items.insert(position, record);
        rows.insert(rows.begin() + position, {record.id(), parent, 0, 0});
    }

    void editOnce()
    {
        // Out of 1000: 300 insert, 400 set a type, 100 add a note, 190 delete, 9 sort and 1
        // clears. An empty list is given a row whatever the draw, since the other edits need one.
        const int choice = below(1000);
        if (rows.empty() || choice < 300)
            return insert(below(rows.size() + 1));
        Row& row = rows[below(rows.size())];
        const VelaRecord record = items.findByID(row.id);
        if (choice < 700) {
            row.type = below(kTypes);
            record.setValue("Type", nullable(row.type));
        } else if (choice < 800) {
            ++row.notes;
            add(record.asTable("Notes"));
        } else if (choice < 990) {
            // erase() shifts the list, so `row` must not be used after it. The record was looked
            // up before and does not depend on the list.
            erase(row.id);
            record.Delete();
        } else if (choice < 999) {
            // Rows of equal type keep their order, and 0 puts the nulls first. The table's own
            // sort has to agree on both points.
            std::ranges::stable_sort(rows, {}, &Row::type);
            items.sort("Type");
        } else {
            rows.clear();
            items.clear();
        }
    }

    /// Edits inside nested brackets, some of which are abandoned.
    void editInBrackets(int depth)
    {
        // This copy is what the list returns to if the bracket is abandoned. Nested calls hold
        // their own.
        const Rows before = rows;
        const bool isUpdate = below(2) == 0;
        isUpdate ? model.beginUpdate() : model.beginTransaction();
        // At most 29 steps, of which about one in 15 opens a further bracket. The depth runs from
        // 0 to 3, so up to four are open at once.
        for (int step = below(30); step > 0; --step)
            depth < 3 && below(15) == 0 ? editInBrackets(depth + 1) : editOnce();
        if (below(2) == 0)
            return isUpdate ? model.endUpdate() : model.endTransaction();
        isUpdate ? model.cancelUpdate() : model.rollback();
        rows = before;
    }

    void expectRows(const Rows& expected) const
    {
        ASSERT_EQ(items.recordCount(), std::ssize(expected));
        Ids idsByType[kTypes];
        // `position` moves on inside the assertion, after the record has been fetched with it.
        for (int position = 0; const Row& row : expected) {
            const VelaRecord record = items.record(position);
            ASSERT_TRUE(record == items.findByID(row.id) && record.recNo() == position++);
            ASSERT_TRUE(record.value("PID") == nullable(row.parent) && record.value("Type") == nullable(row.type));
            ASSERT_EQ(record.asTable("Notes").recordCount(), row.notes);
            idsByType[row.type].push_back(row.id);
        }
        // A search by type must give the ids in row order, for null as well. This checks the
        // search apart from the rows themselves.
        for (int type = 0; type < kTypes; ++type)
            ASSERT_EQ(idsOf(items.findAll("Type", nullable(type))), idsByType[type]);
    }

    Rows rows;

private:
    static constexpr int kTypes = 4;

    static QVariant nullable(int value) { return value ? QVariant(value) : QVariant(); }

    void erase(int id)
    {
        std::erase_if(rows, [&](const Row& row) { return row.id == id; });
        // Walks over a copy, because the calls inside remove rows from the list itself.
        for (const Row& row : Rows(rows)) {
            if (row.parent == id)
                erase(row.id);
        }
    }

    std::mt19937 m_random;
};

TEST(VelaJournal, RollbackUndoAndRedoAgreeWithAPlainList)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        RandomEdits edits(seed);
        {
            // Enough rows for several chunks, put in at one spot so that their ranks run out.
            const VelaModeScope bulk(edits.model, VelaMode::Bulk);
            for (int count = 0; count < 1100; ++count)
                edits.insert(std::min(count, 3));
            edits.editInBrackets(0);
        }
        // states[i] is the list before commands[i] and states[i + 1] the list after it, so undoing
        // command i must lead back to states[i].
        std::vector<Rows> states{edits.rows};
        std::vector<VelaCommand> commands;
        for (int round = 0; round < 25; ++round) {
            edits.editOnce();
            edits.editInBrackets(0);
            ASSERT_NO_FATAL_FAILURE(edits.expectRows(edits.rows));
            commands.push_back(edits.model.fetchCommand());
            states.push_back(edits.rows);
        }
        // The index is unsigned, so it is tested before it is lowered and the loop ends after 0.
        for (size_t i = commands.size(); i-- > 0;) {
            commands[i].undo();
            ASSERT_NO_FATAL_FAILURE(edits.expectRows(states[i]));
        }
        for (const VelaCommand& command : commands)
            command.redo();
        edits.expectRows(states.back());
        // Undoing and redoing must not themselves be recorded as a new command.
        EXPECT_FALSE(edits.model.fetchCommand());
    }
}

TEST(VelaJournal, BracketRollsBackEvenWhatWasFetchedFromIt)
{
    const SmallModel small;
    const VelaRecord item = add(small.items);
    item.setExpression("Quantity", "1 + 1");
    {
        // The scope is left without a commit and so rolls back, including the edit that the fetch
        // in its middle has already handed out.
        const VelaTransactionScope transaction(small.model);
        item.setAsFloat("Quantity", 5);
        EXPECT_TRUE(small.model.fetchCommand());
        item.setID(9);
    }
    // The formula is back, not just its result of 2, and the row has its old id again.
    EXPECT_EQ(small.items.findByID(1).expression("Quantity"), "1 + 1");
    EXPECT_FALSE(small.items.findByID(9));
    EXPECT_FALSE(small.model.fetchCommand());
}

} // namespace
