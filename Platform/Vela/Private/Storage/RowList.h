#pragma once

#include "VelaTypes.h"

#include <vector>

namespace vela {

using Rows = std::vector<RecordData*>;

struct RowChunk
{
    Rows rows;
    int index = 0;
};

/// Where a record stands. Ranks rise within a chunk, so two rows compare without being counted.
struct RowPlace
{
    RowChunk* chunk = nullptr;
    quint64 rank = 0;
};

/// Table order, for rows that stand in one table.
struct RowOrder
{
    bool operator()(const RecordData* a, const RecordData* b) const;
};

/// The order of a table's rows. It is kept in chunks, so that an insertion or a removal moves only a few rows.
class RowList
{
public:
    int size() const { return m_size; }
    RecordData* at(int position) const;
    int positionOf(const RecordData& record) const;
    Rows all() const;

    /// The first row that `accept` takes.
    template <typename Accept>
    RecordData* findIf(Accept&& accept) const
    {
        for (const auto& chunk : m_chunks) {
            for (RecordData* record : chunk->rows) {
                if (accept(*record))
                    return record;
            }
        }
        return nullptr;
    }

    void insert(int position, RecordData& record);
    /// Returns the position that the record had.
    int remove(RecordData& record);

private:
    int chunkAt(int position) const;
    void addChunk(int index, int start);
    void split(int index);
    void renumberFrom(int index);
    void shiftStartsAfter(int index, int step);

    std::vector<std::unique_ptr<RowChunk>> m_chunks;
    std::vector<int> m_starts; ///< the position of each chunk's first row
    int m_size = 0;
};

} // namespace vela
