#pragma once

#include "TarnCandidateIndex.h"
#include "TarnSides.h"
#include "TarnTypes.h"

#include <QHash>

#include <optional>

QString makeItemKey(const VelaRecord& item, bool isBillItem);

/// The approved bill items, or norm items, that are still to be paired. A choice costs the same however many items
/// share a key.
class TarnItemCandidates
{
public:
    /// Takes the rows that the approved table has now; both tables are in the order in which they are paired.
    TarnItemCandidates(TarnSides<VelaTable> items, bool isBillItem);

    /// Takes an item of the submitted one's key out of the candidates: the first with its title's description and its
    /// quantity, else the first with that description, else the first with that quantity, else the first.
    /// An item under a title is offered only those under a title, and one without a title (which a unit may hold, and
    /// a norm item of norm pricing may too) only those without one, among which the quantity decides.
    /// Empty when there is none, or when the chosen one is kept for a submitted item under its own title.
    VelaRecord pickItemCandidate(const VelaRecord& submitted);

private:
    static constexpr int kNone = -1;

    /// Whatever of an item a preference looks at, by numbers that stand for the texts.
    struct Traits
    {
        int key;
        int title = kNone;
        std::optional<double> quantity = {};

        bool operator==(const Traits&) const = default;
    };
    struct TraitsHash
    {
        size_t operator()(const Traits& traits) const;
    };
    struct Candidate
    {
        VelaRecord item; ///< empty once it is taken
        int key;
        int title;
    };
    /// An item's key, and whether it lies under a title: the two kinds never pair with each other.
    using KeyText = QPair<QString, bool>;
    using Reservations = QHash<QPair<int, QString>, std::vector<int>>;

    VelaRecord titleOf(const VelaRecord& item) const;
    int numberOfTitle(const VelaRecord& title);
    int first(const Traits& traits);
    int choose(int key, int title, const VelaRecord& submitted);
    bool isReserved(const Candidate& candidate);
    Reservations findReservations();

    VelaTable m_approved;
    VelaTable m_submitted;
    bool m_isBillItem;
    QString m_titleLink;

    std::vector<Candidate> m_candidates;
    QHash<KeyText, int> m_keys;
    std::vector<int> m_countOfKey;
    QHash<QString, int> m_titles; ///< by folded description
    TarnCandidateIndex<Traits, TraitsHash> m_index;
    std::optional<Reservations> m_reservations; ///< the IDs of submitted items, by title and folded code
};
