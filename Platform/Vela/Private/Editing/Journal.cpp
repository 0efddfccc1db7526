/*
 * Keeps the inverse steps of edits and runs them backwards. m_changes and m_forUndo are parallel
 * and must grow and shrink together; m_firstBracketsOnly is a lower bound for the first step that
 * no undo command needs, so that dropBracketsOnly can skip what comes before.
 */
#include "Journal.h"

#include "Data.h"

namespace vela {

bool Change::perform()
{
    TableData& table = *record->table;
    switch (kind) {
    case Kind::Write:
        value = table.exchange(*record, number, std::move(value));
        break;
    case Kind::SetID: {
        const int previous = record->id;
        table.changeID(*record, number);
        number = previous;
        break;
    }
    case Kind::Insert:
        if (record->stands())
            return false;
        // The position is clamped: an insert at 5 into three rows lands at 3, and taking it back
        // by Remove stores 3.
        table.link(*record, std::min(number, table.rows.size()));
        kind = Kind::Remove;
        break;
    case Kind::Remove:
        if (!record->stands())
            return false;
        number = table.unlink(*record);
        kind = Kind::Insert;
        break;
    }
    return true;
}

void Journal::add(Change change, Use use)
{
    if (use == Use::BracketsOnly)
        m_firstBracketsOnly = std::min(m_firstBracketsOnly, size());
    m_changes.push_back(std::move(change));
    m_forUndo.push_back(use == Use::Undo);
}

void Journal::rollBackTo(size_t size)
{
    while (m_changes.size() > size) {
        m_changes.back().perform();
        m_changes.pop_back();
        m_forUndo.pop_back();
    }
}

std::deque<Change> Journal::takeUndo(bool bracketOpen)
{
    // Without an open bracket every step is handed over, whatever its mark.
    if (!bracketOpen) {
        m_forUndo.clear();
        return std::exchange(m_changes, {});
    }
    std::deque<Change> taken;
    for (size_t i = 0; i < size(); ++i) {
        if (m_forUndo[i])
            taken.push_back(m_changes[i]);
        m_forUndo[i] = false;
    }
    m_firstBracketsOnly = 0;
    return taken;
}

void Journal::dropBracketsOnly()
{
    size_t kept = std::min(std::exchange(m_firstBracketsOnly, kNone), size());
    for (size_t i = kept; i < size(); ++i) {
        if (m_forUndo[i]) {
            // With the marks undo, brackets, brackets, undo and a start of 1, step 3 moves to 1
            // and two steps remain.
            m_changes[kept] = std::move(m_changes[i]);
            m_forUndo[kept++] = true;
        }
    }
    m_changes.erase(m_changes.begin() + kept, m_changes.end());
    m_forUndo.resize(kept);
}

} // namespace vela
