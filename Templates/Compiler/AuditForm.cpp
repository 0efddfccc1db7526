// The rules that make the audit form of a model from its declaration.

#include "ModelLayout.h"
#include "NimbException.h"
#include "QuillNames.h"

#include <algorithm>

namespace {

using Side = FieldLayout::Side;

const QString kNestedAuditPrefix = QStringLiteral("Audi");

bool isFormula(const FieldLayout& field)
{
    return field.kind == VelaFieldKind::Formula || field.kind == VelaFieldKind::TextFormula;
}

bool hasSubmittedValue(const FieldLayout& field)
{
    return (field.side == Side::Both || field.side == Side::Submitted) && field.kind != VelaFieldKind::NestedTable &&
           field.kind != VelaFieldKind::Calculated;
}

FieldLayout textField(const QString& name)
{
    return {.name = name, .type = VelaDataType::Text};
}

/// The plain data fields that can hold all of `field`: its value and, of a formula, its text.
std::vector<FieldLayout> storedCopies(const FieldLayout& field, const QString& prefix)
{
    const QString name = prefix + field.name;
    const FieldLayout value{.name = name, .type = field.type, .captions = field.captions};
    if (!isFormula(field))
        return {value};
    if (name.endsWith(c_sExprSuffix))
        return {textField(name)};
    return {value, textField(name + c_sExprSuffix)};
}

void addMissing(std::vector<FieldLayout>& fields, const std::vector<FieldLayout>& added)
{
    for (const FieldLayout& field : added) {
        if (std::ranges::find(fields, field.name, &FieldLayout::name) == fields.end())
            fields.push_back(field);
    }
}

void makePlain(TableLayout& table)
{
    std::erase_if(table.fields, [](const FieldLayout& field) { return field.side != Side::Both; });
    for (const FieldLayout& field : table.fields) {
        if (field.nested)
            makePlain(*field.nested);
    }
}

class AuditForm
{
public:
    explicit AuditForm(const Traits& traits)
        : m_isOld(traits.contains("old")), m_hasContract(traits.contains("settlement")),
          m_prefix(m_isOld ? c_sSHPrefix : c_sSSPrefix)
    {}

    void apply(ModelLayout& layout)
    {
        std::vector<TableLayout>& business = layout.databases.front().tables;
        std::vector<TableLayout> copies;
        for (TableLayout& table : business) {
            if (table.isCopied)
                copies.push_back(submittedCopy(table));
            convert(table, nullptr);
        }
        std::ranges::move(copies, std::back_inserter(business));

        for (QString& expression : layout.variables)
            expression.replace(c_sSSPrefix, m_prefix);

        if (m_auditTables.empty())
            return;
        if (layout.databases.back().name != dbnAuditingDB)
            layout.databases.push_back({dbnAuditingDB, {}});
        std::ranges::move(m_auditTables, std::back_inserter(layout.databases.back().tables));
    }

private:
    void convert(TableLayout& table, const TableLayout* owner)
    {
        if (table.isAudited)
            m_auditTables.push_back(auditTable(table, owner));

        const std::vector<FieldLayout> derived = table.hasTwins ? twinsAndMarks(table) : std::vector<FieldLayout>();
        std::erase_if(table.fields, [](const FieldLayout& field) {
            return field.side == Side::Submitted || field.side == Side::AuditRow;
        });
        for (FieldLayout& field : table.fields) {
            field.name.replace(c_sSSPrefix, m_prefix);
            field.expression.replace(c_sSSPrefix, m_prefix);
            if (field.nested)
                convert(*field.nested, &table);
        }
        addMissing(table.fields, derived);

        for (const QString& name : table.lackingFields) {
            if (!std::erase_if(table.fields, [&](const FieldLayout& field) { return field.name == name; }))
                throw NimbException(table.fullName + " has no field " + name + " to lack");
        }
    }

    std::vector<FieldLayout> twinsAndMarks(const TableLayout& table) const
    {
        std::vector<FieldLayout> fields;
        for (const FieldLayout& field : table.fields) {
            if (hasSubmittedValue(field))
                addMissing(fields, storedCopies(field, m_prefix));
        }
        if (table.kind == VelaTableKind::Rows) {
            fields.push_back(m_isOld ? FieldLayout{.name = pfnSymbol}
                                     : FieldLayout{.name = pfnIsRealDel, .type = VelaDataType::Boolean});
            fields.push_back({.name = pfnAuditingDeltaRemark, .type = VelaDataType::LongText});
        }
        return fields;
    }

    /// Its foreign keys become plain numbers, since they hold the IDs of the submitted model.
    TableLayout submittedCopy(TableLayout table) const
    {
        table.name.prepend(m_prefix);
        table.fullName = table.name;
        for (FieldLayout& field : table.fields) {
            if (field.kind == VelaFieldKind::ForeignKey)
                field = {.name = field.name};
        }
        return table;
    }

    TableLayout auditTable(const TableLayout& table, const TableLayout* owner) const
    {
        TableLayout audit;
        if (owner) {
            audit.name = kNestedAuditPrefix + table.fullName;
            // The lists of a building are known by their own names; the summary details, which share one, are not.
            audit.secondName = owner->fullName == ptnBidNode ? table.name : table.fullName;
        } else {
            audit.nameSpace = table.nameSpace;
            audit.name = table.name;
            audit.secondName = table.secondName;
        }
        audit.fullName = audit.nameSpace + audit.name;

        // No foreign key can point into a nested table, so the audit row of a nested row belongs to that row's owner.
        const TableLayout& master = owner ? *owner : table;
        audit.fields = {{.name = pfnAudiID, .kind = VelaFieldKind::Key},
                        {.name = master.fields.front().name,
                         .kind = VelaFieldKind::ForeignKey,
                         .masterTable = master.fullName,
                         .masterDatabase = dbnBusinessDB,
                         .isOwnedByMaster = true}};
        std::ranges::copy_if(table.fields, std::back_inserter(audit.fields),
                             [](const FieldLayout& field) { return field.side == Side::AuditRow; });
        for (const FieldLayout& field : table.fields) {
            if (hasSubmittedValue(field))
                addMissing(audit.fields, auditRowFields(field));
        }
        return audit;
    }

    std::vector<FieldLayout> auditRowFields(const FieldLayout& field) const
    {
        if (m_isOld && isFormula(field))
            return {textField(field.name)};

        std::vector<FieldLayout> fields = storedCopies(field, {});
        const bool identifiesRow =
            field.kind == VelaFieldKind::Key || field.kind == VelaFieldKind::ForeignKey || field.name == pfnGUID;
        if (m_hasContract && !identifiesRow)
            addMissing(fields, storedCopies(field, c_sHTPrefix));
        return fields;
    }

    const bool m_isOld;
    const bool m_hasContract;
    const QString m_prefix;
    std::vector<TableLayout> m_auditTables;
};

} // namespace

void deriveForm(ModelLayout& layout, const Traits& traits)
{
    if (traits.contains("audit")) {
        AuditForm(traits).apply(layout);
        return;
    }
    for (DatabaseLayout& database : layout.databases)
        std::ranges::for_each(database.tables, makePlain);
}
