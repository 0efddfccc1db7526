#pragma once

#include "Value.h"

#include <deque>

namespace vela {

/// One step of an edit. Performing it turns it into the step that takes it back.
struct Change
{
    enum class Kind : quint8 { Write, SetID, Insert, Remove };

    Kind kind;
    bool silent; ///< fires no events
    int number;  ///< a slot, an ID or a position, by kind
    RecordData* record;
    Value value = {};

    /// False, with nothing done, when an edit that was not journaled has already inserted or removed the record.
    bool perform();
};

/// The steps that take back what was done, oldest first. They serve the open brackets and the pending undo command.
class Journal
{
public:
    enum class Use { BracketsOnly, Undo };

    size_t size() const { return m_changes.size(); }
    void add(Change change, Use use);
    void rollBackTo(size_t size);

    /// Hands the undo command's steps over; while a bracket is open, they stay here for it too.
    std::deque<Change> takeUndo(bool bracketOpen);
    /// For when the last bracket has ended.
    void dropBracketsOnly();

private:
    static constexpr size_t kNone = SIZE_MAX;

    std::deque<Change> m_changes;
    std::vector<bool> m_forUndo;
    size_t m_firstBracketsOnly = kNone;
};

} // namespace vela
