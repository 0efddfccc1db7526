#pragma once

#include "Value.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace vela {

/// A value and the slot of its field. The slot fits into the value's padding.
struct Cell : Value
{
    Cell(int fieldSlot, Value value) : Value(std::move(value)), slot(fieldSlot) {}
    int slot;
};

/// Remembers slots, and may claim some that it was never given.
class SlotFilter
{
public:
    void add(int slot) { m_bits[static_cast<size_t>(slot) % kBits] = true; }
    bool mayHold(int slot) const { return m_bits[static_cast<size_t>(slot) % kBits]; }

private:
    static constexpr size_t kBits = 256;
    std::bitset<kBits> m_bits;
};

/// The values of a record in slot order. A null has no cell.
class Cells
{
public:
    auto begin() const { return m_cells.begin(); }
    auto end() const { return m_cells.end(); }
    size_t size() const { return m_cells.size(); }
    void reserve(size_t count) { m_cells.reserve(count); }

    /// Grows by less than a vector would, since there are many records and most get few more values.
    void makeRoomFor(size_t more)
    {
        constexpr size_t kSpare = 4;
        if (size() + more > m_cells.capacity())
            m_cells.reserve(size() + std::max(more, size() / 2) + kSpare);
    }

    /// Nullptr for a null.
    const Value* find(int slot) const
    {
        if (!m_filter.mayHold(slot))
            return nullptr;
        const auto cell = std::ranges::lower_bound(m_cells, slot, {}, &Cell::slot);
        return cell != m_cells.end() && cell->slot == slot ? &*cell : nullptr;
    }

    Value get(int slot) const
    {
        const Value* value = find(slot);
        return value ? *value : Value();
    }

    /// Returns the value that was there.
    Value exchange(int slot, Value value)
    {
        const bool beyond = m_cells.empty() || m_cells.back().slot < slot;
        const auto cell = beyond ? m_cells.end() : std::ranges::lower_bound(m_cells, slot, {}, &Cell::slot);
        if (beyond || cell->slot != slot) {
            if (!value.isNull()) {
                const auto offset = cell - m_cells.begin();
                makeRoomFor(1);
                m_cells.emplace(m_cells.begin() + offset, slot, std::move(value));
                m_filter.add(slot);
            }
            return {};
        }
        Value previous = std::exchange(static_cast<Value&>(*cell), std::move(value));
        if (cell->isNull())
            m_cells.erase(cell);
        return previous;
    }

private:
    std::vector<Cell> m_cells;
    SlotFilter m_filter; ///< spares most nulls the search
};

} // namespace vela
