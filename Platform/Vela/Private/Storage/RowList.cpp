/*
 * Keeps the order of rows in chunks of at most 512, with the position of each chunk's first row
 * beside them. A position is found by a binary search over these starts, and a record finds its
 * way back through the chunk pointer in its place. Ranks within a chunk let two rows compare
 * without a search. Each insertion or removal must therefore keep the starts, the chunk numbers
 * and the places in step.
 */
#include "RowList.h"

#include "Data.h"

namespace vela {

namespace {

constexpr size_t kChunkRows = 512;
constexpr quint64 kRankGap = quint64{1} << 48;
constexpr quint64 kHighestRank = quint64{1} << 62;

void rankEvenly(RowChunk& chunk)
{
    quint64 rank = 0;
    for (RecordData* record : chunk.rows)
        record->place = {&chunk, rank += kRankGap};
}

void rankBetweenNeighbours(RowChunk& chunk, size_t offset)
{
    const quint64 below = offset ? chunk.rows[offset - 1]->place.rank : 0;
    // A row at the end counts as having a neighbour two gaps up, so it lands one gap above the
    // last row.
    const quint64 above = offset + 1 < chunk.rows.size() ? chunk.rows[offset + 1]->place.rank : below + 2 * kRankGap;
    // With ranks 7 and 8 no whole number lies between, so the chunk is ranked anew. The upper
    // limit stops repeated appending from running ranks towards overflow.
    if (above - below < 2 || above > kHighestRank)
        rankEvenly(chunk);
    else
        chunk.rows[offset]->place = {&chunk, below + (above - below) / 2};
}

} // namespace

bool RowOrder::operator()(const RecordData* a, const RecordData* b) const
{
    if (a->place.chunk == b->place.chunk)
        return a->place.rank < b->place.rank;
    return a->place.chunk->index < b->place.chunk->index;
}

RecordData* RowList::at(int position) const
{
    const int index = chunkAt(position);
    return m_chunks[index]->rows[position - m_starts[index]];
}

int RowList::positionOf(const RecordData& record) const
{
    const RowChunk& chunk = *record.place.chunk;
    return m_starts[chunk.index] + (std::find(chunk.rows.begin(), chunk.rows.end(), &record) - chunk.rows.begin());
}

Rows RowList::all() const
{
    Rows rows;
    rows.reserve(m_size);
    for (const auto& chunk : m_chunks)
        rows.insert(rows.end(), chunk->rows.begin(), chunk->rows.end());
    return rows;
}

void RowList::insert(int position, RecordData& record)
{
    // Appending to a full last chunk opens a new one, so rows added in order fill chunks
    // completely instead of splitting them.
    if (position == m_size && (m_chunks.empty() || m_chunks.back()->rows.size() == kChunkRows))
        addChunk(m_chunks.size(), m_size);
    const int index = chunkAt(position);
    RowChunk& chunk = *m_chunks[index];
    const int offset = position - m_starts[index];
    chunk.rows.insert(chunk.rows.begin() + offset, &record);
    rankBetweenNeighbours(chunk, offset);
    shiftStartsAfter(index, 1);
    ++m_size;
    if (chunk.rows.size() > kChunkRows)
        split(index);
}

int RowList::remove(RecordData& record)
{
    // The position must be read before the next line clears the record's place.
    const int position = positionOf(record);
    RowChunk& chunk = *std::exchange(record.place, {}).chunk;
    const int index = chunk.index;
    chunk.rows.erase(chunk.rows.begin() + (position - m_starts[index]));
    shiftStartsAfter(index, -1);
    --m_size;
    // An empty chunk would share its start with the next one, and chunkAt() could no longer tell
    // them apart.
    if (chunk.rows.empty()) {
        m_chunks.erase(m_chunks.begin() + index);
        m_starts.erase(m_starts.begin() + index);
        renumberFrom(index);
    }
    return position;
}

int RowList::chunkAt(int position) const
{
    // The last start not above the position wins: with starts 0 and 256, position 255 gives chunk
    // 0 and 256 gives chunk 1. A position equal to the size gives the last chunk.
    return std::ranges::upper_bound(m_starts, position) - m_starts.begin() - 1;
}

void RowList::addChunk(int index, int start)
{
    m_chunks.insert(m_chunks.begin() + index, std::make_unique<RowChunk>());
    m_starts.insert(m_starts.begin() + index, start);
    renumberFrom(index);
}

void RowList::split(int index)
{
    constexpr int kKept = kChunkRows / 2;
    addChunk(index + 1, m_starts[index] + kKept);
    Rows& rows = m_chunks[index]->rows;
    m_chunks[index + 1]->rows.assign(rows.begin() + kKept, rows.end());
    rows.resize(kKept);
    // The moved rows need a place in their new chunk; those that stay keep ranks that still rise.
    rankEvenly(*m_chunks[index + 1]);
}

void RowList::renumberFrom(int index)
{
    for (; index < std::ssize(m_chunks); ++index)
        m_chunks[index]->index = index;
}

void RowList::shiftStartsAfter(int index, int step)
{
    for (auto start = m_starts.begin() + index + 1; start != m_starts.end(); ++start)
        *start += step;
}

} // namespace vela
