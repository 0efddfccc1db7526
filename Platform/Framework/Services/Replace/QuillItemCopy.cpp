#include "QuillItemCopy.h"

#include "QuillRowUtils.h"
#include "VelaScopes.h"

#include <QHash>

#include <algorithm>

namespace {

/// The tables whose rows an item may own, owners first.
const QStringList kTablesBelowItem = {QStringLiteral("FormulaEstiItem"), ptnNormItem, ptnLMMDetail};
const QStringList kResourceIdentity = {pfnDescription, pfnSpec, pfnUnit, pfnMarketRate};
const QStringList kForeignPrefixes = {c_sSSPrefix, c_sSDPrefix, c_sHTPrefix, QStringLiteral("JS_Contract")};
const QStringList kForeignFields = {pfnGUID, pfnIsRealDel, pfnAuditingBasis, pfnOriginalResID};

bool isStored(const VelaFieldSchema& field)
{
    return field.fieldKind() != VelaFieldKind::Calculated && field.fieldKind() != VelaFieldKind::NestedTable;
}

bool isForeignKey(const VelaFieldSchema& field)
{
    return field.fieldKind() == VelaFieldKind::ForeignKey;
}

bool isOwnValue(const VelaFieldSchema& field)
{
    const QString name = field.fieldName();
    return isStored(field) && field.fieldKind() != VelaFieldKind::Key && !isForeignKey(field) &&
           !kForeignFields.contains(name) &&
           std::ranges::none_of(kForeignPrefixes, [&](const QString& prefix) { return name.startsWith(prefix); });
}

/// Not yet in the table.
VelaRecord newRowWithOwnValues(const VelaTable& table, const VelaRecord& source)
{
    VelaCopyPlan plan;
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        if (const int from = source.schema().indexOf(field.fieldName()); from >= 0 && isOwnValue(field))
            plan.push_back({field.index(), from, VelaFieldCopy::What::Formula});
    }
    VelaRecord row = table.newRecord();
    row.copyFrom(source, plan);
    giveNewGUID(row);
    return row;
}

/// The scratch model's tables but for the resources.
QList<VelaTable> itemTablesOf(const VelaModel& scratch)
{
    QList<VelaTable> tables = scratch.database(0).tables();
    tables.removeOne(businessTable(scratch, ptnResource));
    return tables;
}

VelaRecordList rowsOwnedBy(const VelaRecord& owner, const VelaTable& table)
{
    VelaRecordList owned;
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        if (isForeignKey(field) && field.isOwnedByMaster() && owner.table().isSelfName(field.masterTableName()))
            std::ranges::copy(table.findAll(field.fieldName(), owner.id()), std::back_inserter(owned));
    }
    return owned;
}

void roundToCents(const VelaRecord& row, const QString& field)
{
    row.setValue(field, row.evalExpr(QStringLiteral("FRound(%1, 2)").arg(field)));
}

void scale(const VelaRecord& row, double factor)
{
    for (const VelaFieldSchema& field : row.schema().fieldSchemas()) {
        const QString name = field.fieldName();
        const bool isAmount = name.endsWith(pfnAmount) && !field.isFormula();
        if (!isOwnValue(field) || row.isNull(name) || !(isAmount || name == pfnQuantity || name == pfnQuantityExpr))
            continue;
        row.setAsFloat(name, row.asFloat(name) * factor);
        if (isAmount)
            roundToCents(row, name);
    }
}

/// The new rows of one replacement, by the short name of their table and the ID of the row that each was made from.
class NewRows
{
public:
    explicit NewRows(VelaRecord destination) : m_destination(std::move(destination)) {}

    void add(const VelaRecord& source)
    {
        const VelaRecord row = newRowWithOwnValues(siblingTable(m_destination.table(), source.table().name()), source);
        m_ids.insert({row.table().name(), source.id()}, row.id());
        m_rows.push_back({row, source});
    }

    void insertAll() const
    {
        for (const auto& [row, source] : m_rows) {
            for (const VelaFieldSchema& field : row.schema().fieldSchemas()) {
                if (isForeignKey(field))
                    row.setValue(field.index(), masterOf(row, field, source));
            }
            const bool isTheItem = row == m_rows.front().first;
            row.table().insert(isTheItem ? m_destination.recNo() + 1 : row.table().recordCount(), row);
        }
    }

private:
    QVariant masterOf(const VelaRecord& row, const VelaFieldSchema& field, const VelaRecord& source) const
    {
        const QString name = field.fieldName();
        const VelaTable masters = row.database().findTable(field.masterTableName());
        if (masters.isSelfName(ptnResource))
            return resourceFor(masters, source.hasField(name) ? source.masterRecord(name) : VelaRecord());
        if (const QVariant old = valueIfPresent(source, name); old.isValid() && masters) {
            if (const auto copied = m_ids.find({masters.name(), old.toInt()}); copied != m_ids.end())
                return *copied;
        }
        return row.table() == m_destination.table() ? m_destination.value(name) : QVariant();
    }

    static QVariant resourceFor(const VelaTable& resources, const VelaRecord& source)
    {
        if (!source)
            return {};
        VelaRecord resource = findEqualResource(resources, source);
        if (!resource) {
            resource = newRowWithOwnValues(resources, source);
            resources.append(resource);
        }
        return resource.id();
    }

    VelaRecord m_destination;
    QHash<QPair<QString, int>, int> m_ids;
    std::vector<std::pair<VelaRecord, VelaRecord>> m_rows;
};

} // namespace

VelaTable siblingTable(const VelaTable& table, const QString& name)
{
    return table.database().findTable(table.schema().nameSpace() + u':' + name);
}

VelaRecord findEqualResource(const VelaTable& resources, const VelaRecord& resource)
{
    for (const VelaRecord& candidate : resources.findAll(pfnCode, resource.value(pfnCode))) {
        const auto isEqual = [&](const QString& field) {
            return candidate.asString(field) == resource.asString(field);
        };
        if (!isAuditedOut(candidate) && std::ranges::all_of(kResourceIdentity, isEqual))
            return candidate;
    }
    return {};
}

VelaModel createScratchModel(const QList<VelaTable>& tables)
{
    VelaModel scratch = VelaModel::create();
    const VelaModeScope schemaMode(scratch, VelaMode::Schema);
    const VelaDatabase database = scratch.addDatabase(dbnBusinessDB);
    const auto isAmongThem = [&](const QString& name) {
        return std::ranges::any_of(tables, [&](const VelaTable& table) { return table.isSelfName(name); });
    };
    for (const VelaTable& table : tables) {
        if (!table || database.findTable(table.fullName()))
            continue;
        const VelaTableSchema schema =
            database.addTable(table.name(), table.tableKind(), table.schema().nameSpace()).schema();
        for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
            if (!isForeignKey(field) && isStored(field)) {
                schema.addField(field.fieldKind(), field.fieldName(), field.dataType());
            } else if (isForeignKey(field) && isAmongThem(field.masterTableName())) {
                schema.addField(VelaFieldKind::ForeignKey, field.fieldName())
                    .setMaster(field.masterTableName(), field.isOwnedByMaster());
            } else if (isForeignKey(field)) {
                schema.addField(VelaFieldKind::Data, field.fieldName());
            }
        }
    }
    return scratch;
}

VelaModel QuillItemCopy::createModelFor(const VelaRecord& item)
{
    QList<VelaTable> tables{item.table()};
    for (const QString& name : kTablesBelowItem) {
        // A norm item owns no formula row, and the table that it goes to may have none beside it.
        if (item.table().name() != ptnNormItem || name == ptnLMMDetail)
            tables.append(siblingTable(item.table(), name));
    }
    return createScratchModel(tables << item.database().findTable(ptnResource));
}

void QuillItemCopy::fill(const VelaModel& scratch, const VelaRecord& item)
{
    const QList<VelaTable> tables = itemTablesOf(scratch);
    const VelaTable resources = businessTable(scratch, ptnResource);
    const auto copyOnce = [](const VelaTable& table, const VelaRecord& row) {
        if (!row || !table || table.findByID(row.id()))
            return false;
        table.appendFrom(VelaRecordList{row});
        return true;
    };

    copyOnce(tables.front(), item);
    VelaRecordList copied{item};
    for (size_t next = 0; next < copied.size(); ++next) {
        const VelaRecord owner = copied[next];
        if (owner.hasField(pfnResID))
            copyOnce(resources, owner.masterRecord(pfnResID));
        for (const VelaTable& table : tables) {
            for (const VelaRecord& row : rowsOwnedBy(owner, item.database().findTable(table.fullName()))) {
                if (copyOnce(table, row))
                    copied.push_back(row);
            }
        }
    }
}

VelaRecord QuillItemCopy::itemOf(const VelaModel& scratch)
{
    const VelaTable items = scratch ? scratch.database(0).table(0) : VelaTable();
    return items.recordCount() ? items.record(0) : VelaRecord();
}

void QuillItemCopy::fitQuantity(const VelaModel& scratch, const VelaRecord& destination)
{
    const VelaRecord item = itemOf(scratch);
    if (destination.isNull(pfnQuantity))
        return;
    if (const double quantity = item.asFloat(pfnQuantity); quantity != 0) {
        for (const VelaTable& table : itemTablesOf(scratch)) {
            for (const VelaRecord& row : table.records())
                scale(row, destination.asFloat(pfnQuantity) / quantity);
        }
    }
    item.setValue(pfnQuantity, destination.value(pfnQuantity));
    item.setExpression(pfnQuantityExpr, destination.expression(pfnQuantityExpr), destination.value(pfnQuantityExpr));
    if (!item.isNull(pfnRate)) {
        item.setAsFloat(pfnAmount, item.asFloat(pfnQuantity) * item.asFloat(pfnRate));
        roundToCents(item, pfnAmount);
    }
}

void QuillItemCopy::replace(const VelaRecord& destination, const VelaModel& scratch)
{
    NewRows rows(destination);
    for (const VelaTable& table : itemTablesOf(scratch)) {
        for (const VelaRecord& source : table.records())
            rows.add(source);
    }
    rows.insertAll();
    destination.Delete();
}
