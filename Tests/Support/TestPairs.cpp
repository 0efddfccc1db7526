/*
 * Generates pairs of an approved and a submitted side as JSON tables, repeatable from a seed. The
 * random pairs draw each side on its own from very small vocabularies, so that rows of the two
 * sides resemble each other by chance and keys repeat within a side. The bill pairs derive the
 * approved side from the submitted one, with a known share of changes. All randomness comes from
 * Dice, so the order of the draws is part of the result: an added or moved draw changes what a
 * seed gives from there on.
 */
#include "TestPairs.h"

#include <QJsonArray>

#include <map>
#include <numeric>
#include <random>

namespace {

QJsonObject nodeOf(int id, const QJsonValue& parent, NodeType type, const QString& name)
{
    return {{pfnBidNodeID, id}, {pfnPID, parent}, {pfnNodeType, static_cast<int>(type)}, {pfnNodeName, name}};
}

/// The standard distributions differ between libraries; the engine's own numbers do not.
class Dice
{
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}

    // From 0 to limit - 1; the limit must be positive.
    int below(int limit) { return static_cast<int>(m_engine() % limit); }
    // Whole cents, from 0.01 to 100000.00.
    double money() { return (1 + below(10'000'000)) / 100.0; }
    // The stem with a number below `words`: a small count makes equal words likely, and so rows
    // that are hard to tell apart.
    QString word(const QString& stem, int words) { return stem + QString::number(below(words)); }

    template <typename List>
    void shuffle(List& list)
    {
        // Swaps the last place with a random one at or before it, then does the same for the
        // shorter rest. A list of one or no elements draws nothing.
        for (int i = static_cast<int>(list.size()); i > 1; --i)
            std::swap(list[i - 1], list[below(i)]);
    }

private:
    std::mt19937 m_engine;
};

/// One side of a unit pair.
class RandomUnit
{
public:
    RandomUnit(unsigned seed, int estiType) : m_dice(seed)
    {
        // The resources come first, because the norms and their details pick from them.
        addResources();
        if (estiType == EstiType::Bill)
            addBillItems();
        else
            addNormItems();
        addMeasureItems();
        addOtherItems();
        addLists();
        addExtraExpenses();
        m_tables[ptnOption].rows.push_back({{pfnEstiType, estiType}});
    }

    // Shuffles the rows in place and moves the dice on, so a second call would give another order.
    // After the shuffle a child may stand before its parent.
    QJsonObject tables()
    {
        QJsonObject tables;
        // The map goes through the tables by name, so the shuffles draw in the same order on each
        // run.
        for (auto& [name, table] : m_tables) {
            m_dice.shuffle(table.rows);
            QJsonArray rows;
            std::ranges::copy(table.rows, std::back_inserter(rows));
            tables.insert(name, rows);
        }
        return tables;
    }

private:
    struct Table
    {
        std::vector<QJsonObject> rows;
        // Starts at -1 so that the first ID can be 0.
        int lastID = -1;
    };

    int add(const QString& tableName, const QString& key, QJsonObject row)
    {
        Table& table = m_tables[tableName];
        // IDs rise by 1 to 3 and so leave gaps: the draws 0, 2, 1 give the IDs 0, 3 and 5.
        table.lastID += 1 + m_dice.below(3);
        row.insert(key, table.lastID);
        table.rows.push_back(row);
        return table.lastID;
    }

    // The quantity is 0, 1 or 2, and the amount is drawn by itself, so it need not be the product
    // of quantity and rate.
    QJsonObject priced(QJsonObject row)
    {
        row.insert(pfnQuantity, m_dice.below(3));
        row.insert(pfnRate, m_dice.money());
        row.insert(pfnAmount, m_dice.money());
        return row;
    }

    // Two codes and three descriptions make only six combinations, so a few lines already hold
    // duplicates.
    QJsonObject line(QJsonObject row = {})
    {
        row.insert(pfnCode, m_dice.word("C", 2));
        row.insert(pfnDescription, m_dice.word("项", 3));
        return priced(row);
    }

    // Runs the action 0 to `most` times, both included. The count is drawn before the first run.
    template <typename Action>
    void upTo(int most, Action action)
    {
        for (int count = m_dice.below(most + 1); count > 0; --count)
            action();
    }

    /// Top-level rows with up to `depth` levels below them; returns the IDs of all.
    template <typename MakeRow>
    std::vector<int> addTree(const QString& table, const QString& key, int width, int depth, MakeRow makeRow,
                             const QJsonValue& parent = {})
    {
        std::vector<int> ids;
        upTo(width, [&] {
            QJsonObject row = makeRow();
            row.insert(pfnPID, parent);
            // The row is added before its children, since they need its ID as their parent. The ID
            // is copied because the vector grows below.
            const int id = ids.emplace_back(add(table, key, row));
            // At depth 0 nothing is drawn. Lower levels have at most two rows per parent, so a
            // width of 4 and a depth of 2 give at most 4 * (1 + 2 * 3) = 28 rows.
            if (depth > 0 && m_dice.below(2))
                std::ranges::copy(addTree(table, key, 2, depth - 1, makeRow, id), std::back_inserter(ids));
        });
        return ids;
    }

    // The given fields go into the titles of every level, not just the top one.
    std::vector<int> addTitles(const QString& table, const QString& key, const QJsonObject& fields = {})
    {
        return addTree(table, key, 4, 2, [&] {
            QJsonObject title = fields;
            title.insert(pfnDescription, m_dice.word("分部", 4));
            return title;
        });
    }

    // Needs addResources() to have run: with no resources there is nothing to pick from.
    int anyResource() { return m_resources[m_dice.below(static_cast<int>(m_resources.size()))]; }

    void addResources()
    {
        // Three to eight resources. About half have a plain code such as "R2", the others one with
        // a suffix such as "R2@1".
        for (int count = 3 + m_dice.below(6); count > 0; --count) {
            const QString code = m_dice.word("R", 4);
            // The draws stand in a braced list, which C++ evaluates from left to right; as plain
            // function arguments their order would be up to the compiler.
            m_resources.push_back(add(ptnResource, pfnResID,
                                      {{pfnCode, m_dice.below(2) ? code : m_dice.word(code + '@', 3)},
                                       {pfnDescription, m_dice.word("材", 3)},
                                       {pfnCostTypeID, 1 + m_dice.below(2)},
                                       {pfnQuantity, m_dice.below(3)},
                                       {pfnMarketRate, m_dice.money()}}));
        }
    }

    void addNorms(const QString& nameSpace, const QString& ownerKey, int owner, int width)
    {
        const auto makeNorm = [&] {
            // About one norm in four names a resource itself; the others hold null there.
            QJsonObject norm = line({{ownerKey, owner}, {pfnResID, m_dice.below(4) ? QJsonValue() : anyResource()}});
            // A row without a code is a heading; some hold nothing.
            if (m_dice.below(6) == 0) {
                norm.remove(pfnCode);
                if (m_dice.below(2)) {
                    for (const QString& field : {pfnQuantity, pfnRate, pfnAmount})
                        norm.remove(field);
                }
            }
            return norm;
        };
        // Covers the nested norms and the headings as well, each with up to two resource details.
        // Nested norms carry the same owner as their parent.
        for (const int norm : addTree(nameSpace + ptnNormItem, pfnNormItemID, width, 2, makeNorm))
            upTo(2, [&] {
                add(nameSpace + ptnLMMDetail, pfnLMMDetailID,
                    priced({{pfnNormItemID, norm}, {pfnResID, anyResource()}}));
            });
    }

    void addBillItems()
    {
        for (const int title : addTitles(ptnFBFXBQItemTitle, pfnBQItemTitleID)) {
            upTo(4, [&] {
                // The bill item is added first, as its ID is the owner of the norms below it.
                addNorms(pnsFBFX, pfnBQItemID, add(ptnFBFXBQItem, pfnBQItemID, line({{pfnBQItemTitleID, title}})), 2);
            });
        }
    }

    void addNormItems()
    {
        // Here the norms hang directly below a title, with no bill item between, in the same table
        // that addBillItems() fills for the other kind of estimate.
        for (const int title : addTitles(ptnFBFXNormItemTitle, pfnNormItemTitleID))
            addNorms(pnsFBFX, pfnNormItemTitleID, title, 4);
    }

    void addMeasureItems()
    {
        for (const int title : addTitles(ptnCSXMMeasureItemTitle, pfnMeasureItemTitleID)) {
            const auto makeItem = [&] {
                return line({{pfnMeasureItemTitleID, title}, {pfnEstiStyle, EstiStyle::Norms}});
            };
            for (const int item : addTree(ptnCSXMMeasureItem, pfnMeasureItemID, 2, 2, makeItem))
                addNorms(pnsCSXM, pfnMeasureItemID, item, 1);
        }
    }

    void addOtherItems()
    {
        for (const int title : addTitles(ptnOtherItemTitle, pfnOtherItemTitleID))
            addTree(ptnOtherItem, pfnOtherItemID, 2, 2, [&] { return line({{pfnOtherItemTitleID, title}}); });
        for (const int title : addTitles(ptnOtherHSETitle, pfnOtherHSETitleID))
            upTo(1, [&] { add(ptnOtherHSE, pfnOtherHSEID, line({{pfnOtherHSETitleID, title}})); });
        for (const int title : addTitles(ptnDayWorkItemTitle, pfnDayWorkItemTitleID))
            upTo(2, [&] { add(ptnDayWorkItem, pfnDayWorkItemID, line({{pfnDayWorkItemTitleID, title}})); });
        // At most one row that belongs to no title.
        upTo(1, [&] { add(ptnDayWorkItem, pfnDayWorkItemID, line()); });
        for (const int title : addTitles(ptnOverallServiceCostTitle, pfnOverallServiceCostTitleID)) {
            const int cost =
                add(ptnOverallServiceCost, pfnOverallServiceCostID, line({{pfnOverallServiceCostTitleID, title}}));
            upTo(2, [&] {
                add(ptnOverallServiceCostItem, pfnOverallServiceCostItemID, line({{pfnOverallServiceCostID, cost}}));
            });
        }
    }

    void addLists()
    {
        addTree(ptnProvisionalAmountDetail, pfnProvisionalAmountDetailID, 4, 2, [&] { return line(); });
        const std::pair<QString, QString> lists[] = {{ptnAudiMaterialStorageDetail, pfnMaterialStorageDetailID},
                                                     {ptnBIMConstructionDetail, pfnBIMConstructionDetailID},
                                                     {ptnInputVATSummary, pfnID},
                                                     {ptnVATFeesDetail, pfnID},
                                                     {ptnTaxItem, pfnTaxItemID},
                                                     {ptnEngineeringEquipment, pfnEngineeringEquipmentID}};
        for (const auto& list : lists)
            upTo(4, [&] { add(list.first, list.second, line()); });
    }

    void addExtraExpenses()
    {
        for (const int title : addTitles(ptnExtraExpenseTitle, pfnExtraExpenseTitleID))
            upTo(2, [&] { add(ptnExtraExpense, pfnExtraExpenseID, line({{pfnExtraExpenseTitleID, title}})); });
        upTo(3, [&] {
            // An expense is a row of the dictionary table; the titles of its own tree all carry
            // its ID, and each title has at most one item.
            const int dict = add(ptnQTXMExtraExpenseDict, pfnExtraExpenseID,
                                 {{pfnDescription, m_dice.word("费", 4)}, {pfnType, 1 + m_dice.below(2)}});
            for (const int title :
                 addTitles(ptnQTXMExtraExpenseTitle, pfnExtraExpenseTitleID, {{pfnExtraExpenseID, dict}}))
                upTo(1, [&] {
                    add(ptnQTXMExtraExpenseItem, pfnExtraExpenseItemID, line({{pfnExtraExpenseTitleID, title}}));
                });
        });
    }

    Dice m_dice;
    std::map<QString, Table> m_tables;
    std::vector<int> m_resources;
};

QJsonObject randomProject(unsigned seed, int estiType)
{
    Dice dice(seed);
    std::vector<int> ids(20);
    // Shuffled IDs from 1 to 20, so that a node's ID says nothing about its place. 0 is kept for
    // the project.
    std::iota(ids.begin(), ids.end(), 1);
    dice.shuffle(ids);

    QJsonArray nodes{nodeOf(0, {}, NodeType::Project, "工程")};
    QJsonObject units;
    const auto addNode = [&](int parent, NodeType type, const QString& name) {
        // The project is already in the array, so the index starts at 1. With at most 3 buildings
        // of 3 units it ends at 12, well within the 20 IDs.
        const int id = ids[nodes.size()];
        nodes.append(nodeOf(id, parent, type, name));
        return id;
    };
    for (int buildings = 2 + dice.below(2); buildings > 0; --buildings) {
        const int building = addNode(0, NodeType::SingleItem, dice.word("楼", 3));
        for (int count = 1 + dice.below(3); count > 0; --count) {
            const int unit = addNode(building, NodeType::Unit, dice.word("单位", 2));
            // Unit IDs stay below 100, so units of neighbouring project seeds do not share a seed:
            // project seed 3 gives unit 7 the seed 307.
            units.insert(QString::number(unit), unitOf(RandomUnit(seed * 100 + unit, estiType).tables()));
        }
    }
    return {{"bid", unitOf({{ptnBidNode, nodes}})}, {"units", units}};
}

constexpr int kItemsPerTitle = 50;

// The kind alone decides the code, description and specification, so items of one kind have equal
// texts. Descriptions repeat after 997 kinds, while the codes still differ.
QJsonObject billItem(int id, int title, int kind, double quantity, double rate)
{
    return {{pfnBQItemID, id},
            {pfnBQItemTitleID, title},
            {pfnCode, QStringLiteral("%1001").arg(10'000'000 + kind, 9, 10, QChar(u'0'))},
            {pfnDescription, QStringLiteral("现浇混凝土构件 %1").arg(kind % 997)},
            {pfnSpec, QStringLiteral("1.混凝土种类:商品混凝土 2.强度等级:C%1").arg(15 + kind % 9 * 5)},
            {pfnUnit, "m3"},
            {pfnQuantity, quantity},
            {pfnRate, rate},
            {pfnAmount, std::round(quantity * rate * 100) / 100}};
}

QJsonObject billOf(const QJsonArray& items, int titleCount, const QString& titleName)
{
    QJsonArray titles;
    for (int id = 1; id <= titleCount; ++id)
        titles.append(QJsonObject{{pfnBQItemTitleID, id}, {pfnDescription, titleName + QString::number(id)}});
    return {{ptnFBFXBQItemTitle, titles}, {ptnFBFXBQItem, items}};
}

} // namespace

TestPair randomUnitPair(unsigned seed, int estiType)
{
    // Twice the seed, with and without 1 added, keeps the sides apart and shares no side between
    // two seeds: seed 3 uses 6 and 7.
    return {.approved = RandomUnit(2 * seed + 1, estiType).tables(),
            .submitted = RandomUnit(2 * seed, estiType).tables()};
}

TestPair randomProjectPair(unsigned seed, int estiType)
{
    return {.approved = randomProject(2 * seed + 1, estiType), .submitted = randomProject(2 * seed, estiType)};
}

TestPair billPair(int items, BillChanges changes, unsigned seed)
{
    Dice dice(seed);
    QJsonArray submitted;
    QJsonArray approved;
    // With equal keys every item is of kind 0, so only figures, titles and IDs tell the items
    // apart.
    const auto kindOf = [&](int number) { return changes == BillChanges::EqualKeys ? 0 : number; };
    for (int i = 0; i < items; ++i) {
        const int title = 1 + i / kItemsPerTitle;
        const double quantity = (1 + dice.below(100'000)) / 100.0;
        const double rate = (1 + dice.below(100'000)) / 100.0;
        // Submitted IDs start after `items` while approved ones count from 1, so an item that both
        // sides share never has the same ID on both.
        submitted.append(billItem(items + i + 1, title, kindOf(i), quantity, rate));

        // Below 5 the item is missing from the approved side, from 5 to 24 its rate is lower by
        // 0.01, and from 25 on it is unchanged. From 95 on a new item follows it, of a kind the
        // submitted side lacks unless all keys are equal. The draw is made even where nothing is
        // shared, so a seed gives the same submitted figures for each kind of change.
        const int percent = dice.below(100);
        if (percent >= 5 && changes != BillChanges::NothingShared)
            approved.append(
                billItem(approved.size() + 1, title, kindOf(i), quantity, percent < 25 ? rate - 0.01 : rate));
        if (percent >= 95 || changes == BillChanges::NothingShared)
            approved.append(billItem(approved.size() + 1, title, kindOf(items + i), quantity + 1, rate));
    }
    // Rounded up, so that a last, partly filled title exists too: 101 items need 3 titles.
    const int titles = (items + kItemsPerTitle - 1) / kItemsPerTitle;
    return {.approved = billOf(approved, titles, changes == BillChanges::RenamedTitles ? "章" : "分部"),
            .submitted = billOf(submitted, titles, "分部")};
}

QJsonObject pricedBill(int items, int resourceCount)
{
    QJsonObject tables = billPair(items).submitted;
    QJsonArray norms;
    QJsonArray details;
    QJsonArray resources;
    for (const auto& item : tables[ptnFBFXBQItem].toArray()) {
        const int id = norms.size() + 1;
        norms.append(QJsonObject{{pfnNormItemID, id}, {pfnBQItemID, item.toObject()[pfnBQItemID]}, {pfnCode, "A1-1"}});
        // Two neighbouring resources for each norm, wrapping round at the end: with 3 resources,
        // norm 1 uses 2 and 3, and norm 2 uses 3 and 1. The resource count must be positive; with
        // 1, both details name the same resource.
        for (const int resource : {id % resourceCount, (id + 1) % resourceCount})
            details.append(
                QJsonObject{{pfnLMMDetailID, details.size() + 1}, {pfnNormItemID, id}, {pfnResID, resource + 1}});
    }
    for (int id = 1; id <= resourceCount; ++id)
        resources.append(QJsonObject{{pfnResID, id}, {pfnCode, QString("R%1").arg(id)}});
    tables[ptnFBFXNormItem] = norms;
    tables[ptnFBFXLMMDetail] = details;
    tables[ptnResource] = resources;
    return tables;
}

QJsonObject unitOf(const QJsonObject& tables)
{
    return {{dbnBusinessDB, tables}};
}
