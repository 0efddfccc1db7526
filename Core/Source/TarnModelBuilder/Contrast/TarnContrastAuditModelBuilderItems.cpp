// The sub-divisional works: bill items or, in norm pricing, norm items.

#include "TarnContrastAuditModelBuilder.h"
#include "TarnItemCandidates.h"
#include "TarnNewItemSyncronizer.h"
#include "TarnNewItemTitleFunctions.h"
#include "VelaView.h"

namespace {

/// All that differs between the pairing of bill items and that of norm items.
struct ItemKind
{
    // Also turns off the handling of sub-items and empty headings, which applies to norm items
    // alone.
    bool isBillItem;
    QString items;
    QString titles;
    // The field of an item that holds the ID of its title.
    QString titleLink;
    // The field of an approved item that holds the ID of its submitted partner.
    QString link;
    decltype(&TarnNewItemSyncronizer::matchBQItem_SH) match;
    // Takes a neighbour and the side of it to use, or an empty neighbour and a title.
    decltype(&TarnNewItemSyncronizer::newBQItem_SH) add;
    decltype(&TarnNewItemTitleFunctions::forceNewBQItemTitle) forceTitle;
};

const ItemKind kBillItems = {.isBillItem = true,
                             .items = ptnFBFXBQItem,
                             .titles = ptnFBFXBQItemTitle,
                             .titleLink = pfnBQItemTitleID,
                             .link = pfn_SS_BQItemID,
                             .match = TarnNewItemSyncronizer::matchBQItem_SH,
                             .add = TarnNewItemSyncronizer::newBQItem_SH,
                             .forceTitle = TarnNewItemTitleFunctions::forceNewBQItemTitle};
const ItemKind kNormItems = {.isBillItem = false,
                             .items = ptnFBFXNormItem,
                             .titles = ptnFBFXNormItemTitle,
                             .titleLink = pfnNormItemTitleID,
                             .link = pfn_SS_NormItemID,
                             .match = TarnNewItemSyncronizer::matchNormItem_SH,
                             .add = TarnNewItemSyncronizer::newNormItem_SH,
                             .forceTitle = TarnNewItemTitleFunctions::forceNewNormItemTitle};

void copyTitleQuantityToSS(const VelaTable& titles)
{
    if (!titles.hasField(pfn_SS_Quantity))
        return;
    // Runs over the approved titles after the items were added, so a title created for unplaced
    // items is included.
    for (const VelaRecord& title : titles.records())
        title.setValue(pfn_SS_Quantity, title.value(pfnQuantity));
}

bool holdsNoMoney(const VelaRecord& row)
{
    // A field that the table lacks counts as zero.
    return valueIfPresent(row, pfnQuantity).toDouble() == 0 && valueIfPresent(row, pfnAmount).toDouble() == 0;
}

/// A norm item without a code is a heading; one that holds nothing, nor any row below it, is left out of the audit.
bool isEmptyHeading(const VelaRecord& item)
{
    if (!item.isNull(pfnCode))
        return false;
    // The detail table shares the name prefix of the item's own table. If it is absent, the rows
    // alone decide.
    const VelaTable details = item.database().findTable(item.schema().nameSpace() + ptnLMMDetail);
    const bool hasDetails = details && details.hasField(pfnNormItemID);
    VelaRecordList pending{item};
    // Walks the item and its descendants with a stack and stops at the first figure found. A
    // heading with quantity 0 whose sub-item has an amount of 120 is therefore kept.
    while (!pending.empty()) {
        const VelaRecord row = pending.back();
        pending.pop_back();
        if (!holdsNoMoney(row) ||
            (hasDetails && !std::ranges::all_of(details.findAll(pfnNormItemID, row.id()), holdsNoMoney)))
            return false;
        if (row.hasField(pfnPID))
            std::ranges::copy(row.children(), std::back_inserter(pending));
    }
    return true;
}

/// One run over two tables that are in tree order.
class ItemPairing
{
public:
    ItemPairing(const ItemKind& kind, const TarnSides<VelaModel>& models)
        : m_kind(kind), m_approved(businessTable(models.approved, kind.items)),
          m_titles(businessTable(models.approved, kind.titles)),
          m_submitted(businessTable(models.submitted, kind.items)), m_rows(m_submitted.records())
    {}

    void run()
    {
        // Pairing is complete before the first item is added, because addItem() also looks for
        // partners of items further down.
        for (const int position : pairItems())
            addItem(position);
        copyTitleQuantityToSS(m_titles);
    }

private:
    /// Returns the positions of the submitted items that found no partner.
    std::vector<int> pairItems() const
    {
        TarnItemCandidates candidates({.approved = m_approved, .submitted = m_submitted}, m_kind.isBillItem);
        const bool isTree = !m_kind.isBillItem && m_submitted.hasField(pfnPID);
        std::vector<int> unmatched;
        for (int position = 0; position < m_rows.count(); ++position) {
            const VelaRecord& item = m_rows[position];
            // Sub-items of a norm item are neither paired here nor reported as unmatched; only
            // rows without a parent are.
            if (isTree && !item.isNull(pfnPID))
                continue;
            if (const VelaRecord partner = candidates.pickItemCandidate(item))
                m_kind.match(partner, item);
            else
                unmatched.push_back(position);
        }
        return unmatched;
    }

    void addItem(int position) const
    {
        const VelaRecord& item = m_rows[position];
        if (!m_kind.isBillItem && isEmptyHeading(item))
            return;
        // An item goes after the partner of an earlier neighbour if there is one. With items 4, 5
        // and 6 under one title and only 4 paired, 5 goes after the partner of 4, and 6 after the
        // row just added for 5. Only a title without any partner needs the forced title.
        if (const VelaRecord earlier = findNeighbour(position, -1))
            m_kind.add(earlier, item, TarnNewItemSyncronizer::kAfterNeighbour, {});
        else if (const VelaRecord later = findNeighbour(position, +1))
            m_kind.add(later, item, TarnNewItemSyncronizer::kBeforeNeighbour, {});
        else
            m_kind.add({}, item, TarnNewItemSyncronizer::kBeforeNeighbour, m_kind.forceTitle(m_titles));
    }

    /// The partner of the nearest item of the same title, in one direction. All walks together pass each row at most
    /// twice: an added item ends the next walk backwards, and after that none under its title goes forwards.
    VelaRecord findNeighbour(int position, int step) const
    {
        const int title = titleIDAt(position);
        // Stops where the title changes, as a neighbour beyond would put the item under the wrong
        // title. This needs the items of a title to stand together, which sortTitleTree()
        // provides.
        for (int at = position + step; at >= 0 && at < m_rows.count() && titleIDAt(at) == title; at += step) {
            if (VelaRecord partner = m_approved.locate(m_kind.link, m_rows[at].id()))
                return partner;
        }
        return {};
    }

    // Without the link field each item reads as title 0, and the whole table acts as one title.
    int titleIDAt(int position) const { return valueIfPresent(m_rows[position], m_kind.titleLink).toInt(); }

    // Held by reference, so the kind must outlive the run; both kinds are constants of this file.
    const ItemKind& m_kind;
    VelaTable m_approved;
    VelaTable m_titles;
    VelaTable m_submitted;
    // Initialised from m_submitted and so declared after it. The positions used throughout are
    // indexes into this list.
    VelaRecordList m_rows;
};

/// Sorts by tag, and leaves every tag as it was.
void sortLike(const VelaTable& table, const VelaRecordList& treeOrder)
{
    VelaRecordList rows;
    rows.reserve(table.recordCount());
    // The tree order mixes titles and items; only the rows of this table are wanted.
    std::ranges::copy_if(treeOrder, std::back_inserter(rows),
                         [&](const VelaRecord& row) { return row.table() == table; });
    if (rows == table.records())
        return;

    // The old tags are kept by position while the tags serve as sort key: rows that should stand
    // as C, A, B are tagged 1, 2, 3. The list keeps its order through the sort, so each tag
    // returns to its own row.
    std::vector<int> tags;
    for (const VelaRecord& row : rows) {
        tags.push_back(row.tag());
        row.setTag(static_cast<int>(tags.size()));
    }
    table.sort(QStringLiteral("@Tag"));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].setTag(tags[i]);
}

} // namespace

void TarnContrastAuditModelBuilder::sortTitleTree(const VelaTable& titles, const VelaTable& items)
{
    if (!titles || !items)
        return;
    // Titles and items are read as one tree, and this single order is taken before either table is
    // sorted.
    const VelaRecordList treeOrder = VelaDataSource({titles.createView(), items.createView()}).records();
    sortLike(titles, treeOrder);
    sortLike(items, treeOrder);
}

void TarnContrastAuditModelBuilder::matchFBFXItems(const Models& models)
{
    // The approved model alone decides the kind of pricing.
    if (businessTable(models.approved, ptnFBFXBQItem))
        matchFBFXBQItem(models);
    else
        matchFBFXNormItem(models);
}

void TarnContrastAuditModelBuilder::matchFBFXBQItem(const Models& models)
{
    // Both models are sorted before ItemPairing is built, since it takes its list of submitted
    // rows on construction.
    for (const VelaModel& model : {models.approved, models.submitted})
        sortTitleTree(businessTable(model, ptnFBFXBQItemTitle), businessTable(model, ptnFBFXBQItem));
    ItemPairing(kBillItems, models).run();
}

void TarnContrastAuditModelBuilder::matchFBFXNormItem(const Models& models)
{
    for (const VelaModel& model : {models.approved, models.submitted})
        sortTitleTree(businessTable(model, ptnFBFXNormItemTitle), businessTable(model, ptnFBFXNormItem));
    // Same steps as for bill items, but sub-items and empty headings get their own treatment.
    ItemPairing(kNormItems, models).run();
}
