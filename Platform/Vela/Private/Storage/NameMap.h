/*
 * Keeps an open-addressed hash table from names to items that it does not own. Lookup and
 * placement start at the slot that the hash picks and walk forward, wrapping at the end, until
 * they meet the name or an empty slot. Insertion keeps at least half the slots empty, so such a
 * walk ends.
 */
#pragma once

#include <QString>

#include <cstring>
#include <vector>

namespace vela {

/// Finds things by name without regard to case, and without making a folded copy of the name.
template <typename Item>
class NameMap
{
public:
    Item* find(const QString& name) const
    {
        if (m_entries.empty())
            return nullptr;
        const uint hash = hashOf(name);
        for (size_t i = hash & mask(); m_entries[i].item; i = (i + 1) & mask()) {
            if (m_entries[i].hash == hash && same(m_entries[i].name, name))
                return m_entries[i].item;
        }
        return nullptr;
    }

    /// A name that is already there keeps its item.
    void insert(const QString& name, Item* item)
    {
        if (find(name))
            return;
        // The ninth name gives 18 > 16, so 16 slots become 32 before it is placed.
        if (++m_count * 2 > m_entries.size())
            grow();
        place({name, item, hashOf(name)});
    }

    void clear() { *this = {}; }

private:
    struct Entry
    {
        QString name;
        Item* item = nullptr;
        uint hash = 0;
    };

    static uint hashOf(const QString& name)
    {
        constexpr uint kAsciiCaseBit = 0x20;
        uint hash = 0;
        for (const QChar character : name) {
            // Surrogates fold only in pairs, so they are left out.
            const uint code = character.unicode() < 0x80 ? character.unicode()
                              : character.isSurrogate()  ? 0
                                                         : character.toCaseFolded().unicode();
            // The bit turns 'A' (0x41) and 'a' (0x61) both into 0x61. It also merges some
            // unrelated characters, which costs only a collision, since same() decides.
            hash = hash * 33 + (code | kAsciiCaseBit);
        }
        return (hash * 0x9E3779B1U) >> 8;
    }

    static bool same(const QString& a, const QString& b)
    {
        return a.size() == b.size() && (std::memcmp(a.constData(), b.constData(), a.size() * sizeof(QChar)) == 0 ||
                                        a.compare(b, Qt::CaseInsensitive) == 0);
    }

    // Stands in for a remainder only while the size is a power of two, which grow() keeps by
    // starting at 16 and doubling.
    size_t mask() const { return m_entries.size() - 1; }

    void place(Entry entry)
    {
        size_t i = entry.hash & mask();
        while (m_entries[i].item)
            i = (i + 1) & mask();
        m_entries[i] = std::move(entry);
    }

    void grow()
    {
        std::vector<Entry> previous(std::max<size_t>(16, m_entries.size() * 2));
        // The swap comes first so that place() uses the mask of the larger table; the stored
        // hashes are reused.
        previous.swap(m_entries);
        for (Entry& entry : previous) {
            if (entry.item)
                place(std::move(entry));
        }
    }

    std::vector<Entry> m_entries;
    size_t m_count = 0;
};

} // namespace vela
