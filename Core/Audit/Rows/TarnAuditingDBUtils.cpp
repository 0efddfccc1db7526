/*
 * Keeps the audit database in step with the business tables: it finds or adds the audit row of a
 * business row and copies submitted twins and contract values into it. AuditRowPlan works out the
 * field moves for a pair of schemas, and AuditRows applies them to one business table, which may
 * be nested under an owner row. The public functions run this for a single row, a table or a whole
 * model. Contract values are a separate step after the row exists, since they depend on the
 * contract type of the unit.
 */
#include "TarnAuditingDBUtils.h"

#include "QuillRowUtils.h"
#include "TarnPlanCache.h"
#include "TarnUtils.h"

namespace {

// The audit table of nested rows is named by this prefix, the owning table, an underscore and the
// field: `Detail` inside `Item` gives `AudiItem_Detail`.
const QString kNestedAuditPrefix = QStringLiteral("Audi");

/// An audit row holds the twins of its business row under their plain names.
struct AuditRowPlan
{
    AuditRowPlan(const VelaTableSchema& audit, const VelaTableSchema& business) : key(business.primaryKey())
    {
        for (const VelaFieldSchema& field : audit.fieldSchemas()) {
            QString name = field.fieldName();
            // The audit row's reference to its business row may be a foreign key too, so it is
            // told apart by name. What remains is taken as the key to the owner.
            if (field.fieldKind() == VelaFieldKind::ForeignKey && name != key)
                ownerKey = name;
            if (name == key || (field.fieldKind() != VelaFieldKind::Data && field.fieldKind() != VelaFieldKind::Memo))
                continue;
            // Both kinds of field read from the same submitted twin: `HT_Rate` loses its prefix
            // and then looks up the twin of `Rate`, just as `Rate` does.
            const bool isContractValue = name.startsWith(c_sHTPrefix);
            const int twin = business.indexOf(ssName(isContractValue ? name.mid(c_sHTPrefix.size()) : name));
            if (twin >= 0)
                (isContractValue ? contractValues : values).push_back({field.index(), twin});
        }
    }

    // The business table's primary key; the audit table has a field of the same name that holds
    // the business row's ID.
    QString key;
    QString ownerKey; ///< of a nested row, whose own ID is unique only under its owner
    VelaCopyPlan values;
    VelaCopyPlan contractValues;
};

/// The audit rows of one business table.
class AuditRows
{
public:
    // m_audit is declared first and so is filled first, which lets the plan read its schema after
    // the move. The owner is empty for a table that is not nested.
    AuditRows(const VelaTable& business, VelaTable audit)
        : m_audit(std::move(audit)), m_plan(cachedPlan<AuditRowPlan>(m_audit.schema(), business.schema())),
          m_owner(business.ownerField().record())
    {}

    bool hasContractValues() const { return !m_plan->contractValues.empty(); }

    VelaRecord find(const VelaRecord& row) const
    {
        if (!m_owner)
            return m_audit.locate(m_plan->key, row.id());
        // Rows 1 of owner 5 and of owner 7 share an ID, so the owner narrows the search before the
        // IDs are compared.
        for (const VelaRecord& audit : m_audit.findAll(m_plan->ownerKey, m_owner.id())) {
            if (audit.value(m_plan->key) == row.id())
                return audit;
        }
        return {};
    }

    VelaRecord add(const VelaRecord& row) const
    {
        VelaRecord audit = m_audit.newRecord();
        // Out of the way of the rows that an upgrade carries over with their IDs.
        if (TarnResourceUtils::isEmptyRecord(row) && !m_audit.findByID(row.id()))
            audit.setID(row.id());
        // find() looks for both keys, so a nested row without its owner's ID would not be found
        // again and would be added twice.
        if (m_owner)
            audit.setAsInteger(m_plan->ownerKey, m_owner.id());
        audit.setAsInteger(m_plan->key, row.id());
        fill(audit, row);
        m_audit.append(audit);
        return audit;
    }

    // Copies the twins only. Contract values are left as they are, so a refill cannot reset them
    // by itself.
    void fill(const VelaRecord& audit, const VelaRecord& row) const { audit.copyFrom(row, m_plan->values); }

private:
    VelaTable m_audit;
    std::shared_ptr<const AuditRowPlan> m_plan;
    VelaRecord m_owner;
};

VelaTable auditTableOf(const VelaTable& business)
{
    const QString name = business.fullName();
    return auditingTable(business.model(), business.ownerField() ? kNestedAuditPrefix + name : name);
}

bool isWithinContract(const VelaModel& model)
{
    return TarnAuditingDBHTUtils::getjobJSHTType(model) == kWithinContract;
}

// Goes by the audit tables, so a business table without one is passed over. An audit table with no
// business table of its full name is tried as one for nested rows.
void addMissingAuditRows(const VelaModel& model, bool withContractValues)
{
    const VelaDatabase business = model.find(dbnBusinessDB);
    for (const VelaTable& audit : model.find(dbnAuditingDB).tables()) {
        if (const VelaTable table = business.findTable(audit.fullName()))
            TarnAuditingDBUtils::dealGeneralAuditingDBData(table, audit, withContractValues,
                                                           TarnAuditingDBUtils::kAddOnly);
        else
            TarnAuditingDBUtils::dealAuditingDBDetailData(business, audit, withContractValues);
    }
}

} // namespace

// An empty business row, or a table without an audit table, gives an empty record even when
// `create` is set.
VelaRecord TarnAuditingDBUtils::getAudiRecByBusRec(const VelaRecord& business, bool create)
{
    const VelaTable audit = business ? auditTableOf(business.table()) : VelaTable();
    if (!audit)
        return {};
    const AuditRows rows(business.table(), audit);
    const VelaRecord found = rows.find(business);
    // A row that is found comes back as it stands; only a new one is filled. refreshAudiRec() is
    // the call that brings an old one up to date.
    return found || !create ? found : rows.add(business);
}

VelaRecord TarnAuditingDBUtils::refreshAudiRec(const VelaRecord& business)
{
    const VelaTable table = business.table();
    const VelaTable auditTable = auditTableOf(table);
    if (!auditTable)
        return {};
    const AuditRows rows(table, auditTable);
    VelaRecord audit = rows.find(business);
    // add() fills the row itself, so both branches end with current twins.
    if (audit)
        rows.fill(audit, business);
    else
        audit = rows.add(business);
    if (rows.hasContractValues() && isWithinContract(table.model()))
        TarnAuditingDBHTUtils::dealAuditingDBHTData(business, audit, TarnAuditingDBHTUtils::kOverwrite);
    return audit;
}

void TarnAuditingDBUtils::dealAuditingDBData(const VelaModel& model, bool isBid)
{
    // A bid model gets no contract values whatever its contract type; that type is not even read.
    addMissingAuditRows(model, !isBid && isWithinContract(model));
}

void TarnAuditingDBUtils::batchInsAuditingDetailRec(const VelaModel& model)
{
    addMissingAuditRows(model, kWithoutContractValues);
}

void TarnAuditingDBUtils::dealGeneralAuditingDBData(const VelaTable& business, const VelaTable& audit,
                                                    bool withContractValues, bool refresh)
{
    if (!audit || business.recordCount() == 0)
        return;
    const AuditRows rows(business, audit);
    for (const VelaRecord& row : business.records()) {
        const VelaRecord found = rows.find(row);
        // The twins of a row that was found are not copied again here, whatever `refresh` says; it
        // concerns contract values alone.
        const VelaRecord auditRow = found ? found : rows.add(row);
        if (withContractValues && (!found || refresh))
            TarnAuditingDBHTUtils::dealAuditingDBHTData(row, auditRow, TarnAuditingDBHTUtils::kOverwrite);
    }
}

void TarnAuditingDBUtils::dealAuditingDBDetailData(const VelaDatabase& business, const VelaTable& audit,
                                                   bool withContractValues)
{
    for (const VelaTable& owners : business.tables()) {
        // The closing underscore keeps the owner `Item` from claiming `AudiItemTitle_Detail`,
        // which belongs to `ItemTitle`.
        const QString prefix = kNestedAuditPrefix + owners.fullName() + u'_';
        if (!audit || !audit.fullName().startsWith(prefix))
            continue;
        // What follows the prefix must name a nested table field of this owner, as a matching
        // prefix alone does not prove that the audit table is the owner's.
        const VelaFieldSchema field = owners.schema().findFieldSchema(audit.fullName().mid(prefix.size()));
        if (!field || field.fieldKind() != VelaFieldKind::NestedTable)
            continue;
        // Each owner row has its own nested table, while all of them share one audit table. The
        // flag is passed twice, so contract values, when asked for, are also rewritten in audit
        // rows that were there before.
        for (const VelaRecord& owner : owners.records())
            dealGeneralAuditingDBData(owner.asTable(field.index()), audit, withContractValues, withContractValues);
    }
}

int TarnAuditingDBHTUtils::getjobJSHTType(const VelaModel& unit)
{
    constexpr int kNoContract = -1;
    const QVariant type = valueIfPresent(optionsOf(unit), pfnJS_HTType);
    // An invalid QVariant would turn into 0, which could pass for a real type, so a missing option
    // is given -1.
    return type.isValid() ? type.toInt() : kNoContract;
}

QStringList TarnAuditingDBHTUtils::getHTFields(const VelaTable& audit)
{
    QStringList names;
    for (const VelaFieldSchema& field : audit ? audit.schema().fieldSchemas() : QList<VelaFieldSchema>()) {
        if (field.fieldName().startsWith(c_sHTPrefix))
            names.append(field.fieldName());
    }
    return names;
}

// Sets the contract values to null rather than zero, so that a later fill without `overwrite` sees
// them as open.
void TarnAuditingDBHTUtils::clearAuditingHTData(const VelaModel& unit)
{
    for (const VelaTable& audit : unit.find(dbnAuditingDB).tables()) {
        const VelaRecordList rows = audit.records();
        for (const QString& field : getHTFields(audit)) {
            const int index = audit.schema().indexOf(field);
            for (const VelaRecord& row : rows)
                row.setIsNull(index);
        }
    }
}

void TarnAuditingDBHTUtils::dealAuditingDBHTData(const VelaRecord& business, const VelaRecord& audit, bool overwrite)
{
    // Returns before anything is written: contract values that the audit row already has are
    // neither filled nor cleared.
    if (isAuditedOut(business))
        return;
    // This must be a copy. The cached plan is shared by all rows of the two schemas, and the erase
    // below drops moves for this one row.
    VelaCopyPlan moves = cachedPlan<AuditRowPlan>(audit.schema(), business.schema())->contractValues;
    if (!overwrite)
        std::erase_if(moves, [&](const VelaFieldCopy& move) { return !audit.isNull(move.target); });
    audit.copyFrom(business, moves);
}

VelaRecord TarnResourceUtils::findEmptyRecord(const VelaDatabase& business)
{
    const VelaTable resources = business.findTable(ptnResource);
    VelaRecord placeholder = resources.findByID(kEmptyResID);
    // Leaves early in two cases: the placeholder is there, or there is no resource table to put
    // one in.
    if (placeholder || !resources)
        return placeholder;
    placeholder = resources.newRecord();
    placeholder.setID(kEmptyResID);
    TarnUtils::setRecordGUID(placeholder);
    resources.append(placeholder);
    // The audit row is made after the ID is set, because add() recognises the placeholder by it
    // and then gives the audit row the ID -1 too, if that is free.
    TarnAuditingDBUtils::getAudiRecByBusRec(placeholder, TarnAuditingDBUtils::kCreateMissing);
    return placeholder;
}

bool TarnResourceUtils::isEmptyRecord(const VelaRecord& resource)
{
    // The table is checked as well as the ID, so a row with ID -1 elsewhere is not taken for the
    // placeholder.
    return resource && resource.id() == kEmptyResID && resource.table().isSelfName(ptnResource);
}
