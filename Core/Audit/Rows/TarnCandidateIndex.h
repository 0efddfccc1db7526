#pragma once

#include <unordered_map>
#include <vector>

/// Numbered candidates by key, each key's in the order in which they were added. One candidate may stand in several
/// such indexes; the caller says which are used up, and each is passed over only once.
template <typename Key, typename Hash = std::hash<Key>>
class TarnCandidateIndex
{
public:
    static constexpr int kNone = -1;

    void reserve(std::size_t count)
    {
        m_chains.reserve(count);
        m_entries.reserve(count);
    }

    void add(Key key, int candidate)
    {
        const int entry = static_cast<int>(m_entries.size());
        m_entries.push_back({candidate, kNone});
        Chain& chain = m_chains[std::move(key)];
        (chain.first == kNone ? chain.first : m_entries[chain.last].next) = entry;
        chain.last = entry;
    }

    /// The key's first candidate that is not used up, or kNone. What is used up must stay so.
    template <typename IsUsedUp>
    int first(const Key& key, IsUsedUp&& isUsedUp)
    {
        const auto chain = m_chains.find(key);
        if (chain == m_chains.end())
            return kNone;
        int& entry = chain->second.first;
        while (entry != kNone && isUsedUp(m_entries[entry].candidate))
            entry = m_entries[entry].next;
        return entry == kNone ? kNone : m_entries[entry].candidate;
    }

private:
    struct Entry
    {
        int candidate;
        int next;
    };
    struct Chain
    {
        int first = kNone;
        int last = kNone;
    };

    std::unordered_map<Key, Chain, Hash> m_chains;
    std::vector<Entry> m_entries;
};
