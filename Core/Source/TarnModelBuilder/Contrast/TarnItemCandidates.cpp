#include "TarnItemCandidates.h"

#include "TarnMatchKeys.h"

QString makeItemKey(const VelaRecord& item, bool isBillItem)
{
    return isBillItem ? makeBQItemKey(item) : makeNormItemKey(item);
}

size_t TarnItemCandidates::TraitsHash::operator()(const Traits& traits) const
{
    constexpr size_t kSpread = 0x9e3779b97f4a7c15;
    return static_cast<size_t>(traits.key) + static_cast<size_t>(traits.title - kNone) * kSpread +
           (traits.quantity ? std::hash<double>()(*traits.quantity) : 0);
}

TarnItemCandidates::TarnItemCandidates(TarnSides<VelaTable> items, bool isBillItem)
    : m_approved(std::move(items.approved)), m_submitted(std::move(items.submitted)), m_isBillItem(isBillItem),
      m_titleLink(isBillItem ? pfnBQItemTitleID : pfnNormItemTitleID)
{
    const int count = m_approved.recordCount();
    m_candidates.reserve(count);
    m_keys.reserve(count);
    for (VelaRecord& item : m_approved.records()) {
        const VelaRecord title = titleOf(item);
        const KeyText text{makeItemKey(item, m_isBillItem), bool(title)};
        auto key = m_keys.find(text);
        if (key == m_keys.end()) {
            key = m_keys.insert(text, m_keys.size());
            m_countOfKey.push_back(0);
        }
        ++m_countOfKey[*key];
        m_candidates.push_back({std::move(item), *key, numberOfTitle(title)});
    }

    m_index.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto& [item, key, title] = m_candidates[i];
        m_index.add({key}, i);
        if (m_countOfKey[key] == 1)
            continue;
        const double quantity = item.asFloat(pfnQuantity);
        m_index.add({key, title, quantity}, i);
        m_index.add({key, title}, i);
        m_index.add({key, kNone, quantity}, i);
    }
}

VelaRecord TarnItemCandidates::pickItemCandidate(const VelaRecord& submitted)
{
    const VelaRecord submittedTitle = titleOf(submitted);
    const int key = m_keys.value({makeItemKey(submitted, m_isBillItem), bool(submittedTitle)}, kNone);
    const int head = key == kNone ? kNone : first({key});
    if (head == kNone)
        return {};

    const int title = numberOfTitle(submittedTitle);
    Candidate& chosen = m_candidates[m_countOfKey[key] == 1 ? head : choose(key, title, submitted)];
    if (chosen.title != title && isReserved(chosen))
        return {};
    return std::exchange(chosen.item, {});
}

VelaRecord TarnItemCandidates::titleOf(const VelaRecord& item) const
{
    // The norm items of a unit that is priced by bills have no titles.
    return m_isBillItem || item.hasField(m_titleLink) ? item.masterRecord(m_titleLink) : VelaRecord();
}

int TarnItemCandidates::numberOfTitle(const VelaRecord& title)
{
    const QString description = title ? title.asString(pfnDescription).toCaseFolded() : QString();
    const auto known = m_titles.constFind(description);
    return known != m_titles.cend() ? *known : *m_titles.insert(description, m_titles.size());
}

int TarnItemCandidates::first(const Traits& traits)
{
    return m_index.first(traits, [this](int candidate) { return !m_candidates[candidate].item; });
}

int TarnItemCandidates::choose(int key, int title, const VelaRecord& submitted)
{
    const double quantity = submitted.asFloat(pfnQuantity);
    for (const Traits& preferred : {Traits{key, title, quantity}, Traits{key, title}, Traits{key, kNone, quantity}}) {
        if (const int candidate = first(preferred); candidate != kNone)
            return candidate;
    }
    return first({key});
}

bool TarnItemCandidates::isReserved(const Candidate& candidate)
{
    if (!m_reservations)
        m_reservations = findReservations();
    const auto claims = m_reservations->find({candidate.title, candidate.item.asString(pfnCode).toCaseFolded()});
    if (claims == m_reservations->end())
        return false;
    // Pairing a norm item may add sub-items, so the approved table gains IDs as the merge goes on. It loses none.
    while (!claims->empty() && m_approved.findByID(claims->back()))
        claims->pop_back();
    return !claims->empty();
}

TarnItemCandidates::Reservations TarnItemCandidates::findReservations()
{
    Reservations reservations;
    for (const VelaRecord& item : m_submitted.records()) {
        if (m_approved.findByID(item.id()))
            continue;
        if (const VelaRecord title = titleOf(item))
            reservations[{numberOfTitle(title), item.asString(pfnCode).toCaseFolded()}].push_back(item.id());
    }
    return reservations;
}
