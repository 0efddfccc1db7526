/*
 * Copies fields between tables whose schemas may differ. A caller picks a TarnPartners, which
 * pairs a target row with a source row, and a TarnFieldMoves list, which pairs field names;
 * copyRows() turns the names into column indexes once and then applies them row by row. The
 * partner functions capture what they need by value, because they are called after the function
 * that built them has returned.
 */
#include "TarnUpdateRows.h"

#include "QuillVelaUtils.h"

namespace {

TarnFieldMoves prefixed(const QStringList& fields, const QString& targetPrefix, const QString& sourcePrefix)
{
    TarnFieldMoves moves;
    for (const QString& field : fields)
        moves.push_back({targetPrefix + field, sourcePrefix + field});
    return moves;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): target first, as every copy plan here
VelaCopyPlan planOf(const VelaTableSchema& target, const VelaTableSchema& source, const TarnFieldMoves& moves)
{
    VelaCopyPlan plan;
    for (const TarnFieldMove& move : moves) {
        // Calculated fields are not written, and a name missing on either side drops only its own
        // move, so the plan may be shorter than the list, or empty.
        const VelaFieldSchema field = target.findFieldSchema(move.target);
        if (field && field.fieldKind() != VelaFieldKind::Calculated && source.hasField(move.source))
            plan.push_back({field.index(), source.indexOf(move.source)});
    }
    return plan;
}

} // namespace

bool hasValue(const VelaRecord& row, const QString& field)
{
    return row.hasField(field) && !row.isNull(field);
}

bool awaitsValue(const VelaRecord& row, const QString& field)
{
    return row.hasField(field) && row.isNull(field);
}

bool isSwitchedOff(const VelaRecord& row, const QString& field)
{
    return row.hasField(field) && !row.asBoolean(field);
}

QString textOf(const VelaRecord& row, const QString& field)
{
    return row.hasField(field) ? row.asString(field) : QString();
}

void copyValue(const VelaRecord& target, const QString& targetField, const VelaRecord& source,
               const QString& sourceField)
{
    // The helper takes both records first and then both field names, unlike the pairs of this
    // signature.
    QuillShareVelaUtils::copyFieldValue(target, source, targetField, sourceField);
}

VelaRecord rowNamedBy(const VelaTable& table, const VelaRecord& row, const QString& field)
{
    const QVariant id = valueIfPresent(row, field);
    // An invalid QVariant would turn into 0 and look up the row with ID 0, so it is sorted out
    // first.
    return id.isValid() ? table.findByID(id.toInt()) : VelaRecord();
}

VelaRecord firstRowWith(const VelaTable& table, const QString& field, const QVariant& value)
{
    return table.hasField(field) ? table.locate(field, value) : VelaRecord();
}

QStringList addedDataFields(const VelaTable& table, const VelaTable& oldTable)
{
    QStringList fields;
    // With no old table there is nothing to compare with, so no field counts as added.
    if (!table || !oldTable)
        return fields;
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        if (field.fieldKind() == VelaFieldKind::Data && !oldTable.hasField(field.fieldName()))
            fields.append(field.fieldName());
    }
    return fields;
}

TarnFieldMoves sameNames(const QStringList& fields)
{
    return prefixed(fields, {}, {});
}

TarnFieldMoves intoTwins(const QStringList& fields)
{
    return prefixed(fields, c_sSSPrefix, {});
}

TarnFieldMoves fromTwins(const QStringList& fields)
{
    return prefixed(fields, {}, c_sSSPrefix);
}

TarnPartners themselves(const VelaTable& table)
{
    return {table, [](const VelaRecord& row) { return row; }};
}

TarnPartners byID(const VelaTable& table)
{
    return {table, [table](const VelaRecord& row) { return table.findByID(row.id()); }};
}

TarnPartners byLink(const VelaTable& table, const QString& link)
{
    return {table, [table, link](const VelaRecord& row) { return rowNamedBy(table, row, link); }};
}

TarnPartners byLinkOrID(const VelaTable& submitted)
{
    const QString link = submitted ? linkFieldOf(submitted) : QString();
    return {submitted, [submitted, link](const VelaRecord& row) {
                if (hasValue(row, link))
                    return rowNamedBy(submitted, row, link);
                // Say row 12 has no link. If row 7 links to 12, submitted row 12 belongs to row 7
                // and row 12 gets no partner; if no row links to 12, it takes submitted row 12.
                return firstRowWith(row.table(), link, row.id()) ? VelaRecord() : submitted.findByID(row.id());
            }};
}

TarnPartners byText(const VelaTable& table, const QString& field)
{
    QHash<QString, VelaRecord> rows;
    // insert() replaces an earlier entry of the same key, which is what makes the last row win.
    // The index is built once, so a text changed later is not seen.
    for (const VelaRecord& row : table.records())
        rows.insert(textOf(row, field), row);
    return {table, [rows, field](const VelaRecord& row) { return rows.value(textOf(row, field)); }};
}

TarnPartners throughOwner(const VelaTable& business, const QString& key, const TarnPartners& partners)
{
    return {partners.table, [=](const VelaRecord& audit) {
                // The audit row leads to its business row, and that row to the partner, so
                // `partners` has to be built for the rows of `business`, not for audit rows.
                const VelaRecord owner = rowNamedBy(business, audit, key);
                return owner ? partners.partnerOf(owner) : VelaRecord();
            }};
}

void copyRows(const VelaTable& target, const TarnPartners& partners, const TarnFieldMoves& moves)
{
    if (!target || !partners.table)
        return;
    const VelaCopyPlan plan = planOf(target.schema(), partners.table.schema(), moves);
    if (plan.empty())
        return;
    for (const VelaRecord& row : target.records()) {
        if (const VelaRecord partner = partners.partnerOf(row))
            row.copyFrom(partner, plan);
    }
}
