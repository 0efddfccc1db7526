/*
 * Checks that a merged audit model has neither lost nor invented anything compared with the plain
 * submitted and approved models. For each business table a TableCheck walks the submitted,
 * approved and merged rows in turn, and finally the totals of both sides are compared. Submitted
 * rows are found through the link field, approved rows by their own ID. Every deviation is added
 * as a line of text to one shared list, so a single run reports them all.
 */
#include "QuillBidSyncUtils.h"
#include "TarnTypes.h"
#include "TestPairs.h"

namespace {

/// Their rows only label others, or a merge leaves the unpaired ones out by rule.
bool mayLoseRows(const QString& table)
{
    static const QStringList tables = {
        ptnOption,        ptnJS_Option,           ptnTradeSummary,       ptnBQTradeSummary,
        ptnCostIndex,     ptnProjectIndexInfo,    ptnProjectAttr,        ptnHSEFees,
        ptnTradeLevyFees, ptnAdjustTradeLevyFees, ptnAdjustTradeHSEFees1};
    return tables.contains(table) || table.endsWith("Title") || table.endsWith("Utilities");
}

/// A unit that was only submitted keeps these tables as they came; they are in no total.
const QStringList kNeverCleared = {ptnQTXMExtraExpenseDict, ptnVATFeesDetail, ptnTaxItem, ptnEngineeringEquipment};

/// The submitted rows that a merge may leave out, as "table ID": a top-level norm item of the sub-divisional works that
/// has neither a code nor a bill item, with all rows below it and their details, when none of them holds a quantity or
/// an amount.
QSet<QString> emptyHeadings(const VelaModel& submitted)
{
    QSet<QString> rows;
    const VelaTable items = businessTable(submitted, ptnFBFXNormItem);
    const VelaTable details = businessTable(submitted, ptnFBFXLMMDetail);
    if (!items || !items.hasField(pfnPID))
        return rows;
    // A missing or null value converts to 0 and so counts as nothing.
    const auto holdsNothing = [](const VelaRecord& row) {
        return valueIfPresent(row, pfnQuantity).toDouble() == 0 && valueIfPresent(row, pfnAmount).toDouble() == 0;
    };
    for (const VelaRecord& top : items.records()) {
        if (!top.isNull(pfnPID) || !top.isNull(pfnCode) || valueIfPresent(top, pfnBQItemID).isValid())
            continue;
        VelaRecordList below{top};
        // The list grows while it is walked, which gathers the subtree level by level. An index
        // stays valid when the vector reallocates; an iterator would not.
        for (size_t i = 0; i < below.size(); ++i)
            std::ranges::copy(below[i].children(), std::back_inserter(below));
        VelaRecordList rowDetails;
        for (const VelaRecord& item : below) {
            if (details)
                std::ranges::copy(details.findAll(pfnNormItemID, item.id()), std::back_inserter(rowDetails));
        }
        // It is all or nothing: a single row or detail with a quantity of 3 keeps the whole
        // heading, with everything below it, among the rows that must survive.
        if (!std::ranges::all_of(below, holdsNothing) || !std::ranges::all_of(rowDetails, holdsNothing))
            continue;
        for (const VelaRecordList* list : {&below, &rowDetails}) {
            for (const VelaRecord& row : *list)
                rows.insert(row.table().fullName() + ' ' + QString::number(row.id()));
        }
    }
    return rows;
}

bool isStoredValue(const VelaFieldSchema& field)
{
    // Formula fields do count, as they are compared by their result.
    return field.fieldKind() != VelaFieldKind::NestedTable && field.fieldKind() != VelaFieldKind::Calculated;
}

// Compares one table of the merged model with its counterparts on both sides. It keeps references
// to the exempt rows and the fault list, so both must outlive it.
class TableCheck
{
public:
    TableCheck(VelaTable audit, const TarnSides<VelaModel>& plain, const QSet<QString>& mayLeaveOut,
               QStringList& faults)
        : m_audit(std::move(audit)), m_auditRows(auditingTable(m_audit.model(), m_audit.fullName())),
          m_submitted(businessTable(plain.submitted, m_audit.fullName())),
          m_approved(businessTable(plain.approved, m_audit.fullName())), m_link(linkFieldOf(m_audit)),
          m_mayLeaveOut(mayLeaveOut), m_faults(faults)
    {}

    void run()
    {
        // Without a link field there is no way to pair the rows, so the table is not checked.
        if (!m_audit.hasField(m_link))
            return;
        const bool keepsAll = !mayLoseRows(m_audit.fullName());
        for (const VelaRecord& row : m_submitted.records()) {
            const VelaRecordList partners = m_audit.findAll(m_link, row.id());
            if (partners.empty() && m_mayLeaveOut.contains(m_audit.fullName() + ' ' + QString::number(row.id())))
                continue;
            // Two partners are a fault in every table, as the row would count twice; having none
            // is a fault only where rows may not be lost.
            if (partners.size() > 1 || (keepsAll && partners.empty()))
                fail(row, QStringLiteral("of the submitted side is linked %1 times").arg(partners.size()));
            else if (keepsAll)
                checkSubmitted(partners.front(), row);
        }
        // For tables that may lose rows, the check ends with the link count.
        if (!keepsAll)
            return;
        for (const VelaRecord& row : m_approved.records())
            checkApproved(m_audit.findByID(row.id()), row);
        for (const VelaRecord& row : m_audit.records())
            checkAudited(row);
    }

private:
    void fail(const VelaRecord& row, const QString& what) const
    {
        // The description goes in last, so a percent sign within a value is not taken for a
        // placeholder.
        m_faults.append(QStringLiteral("%1 %2 %3").arg(m_audit.fullName()).arg(row.id()).arg(what));
    }

    void expectSame(const VelaRecord& row, const QString& field, const QVariant& wanted) const
    {
        // The three arguments are filled in by one call, which keeps placeholders inside a value
        // from being replaced.
        if (row.value(field) != wanted)
            fail(row, QStringLiteral("has %1 '%2', not '%3'").arg(field, row.asString(field), wanted.toString()));
    }

    VelaRecordList auditRowsOf(const VelaRecord& row) const
    {
        // The audit table refers to its row by a field named like the primary key of the audited
        // table.
        return m_auditRows.findAll(m_audit.schema().primaryKey(), row.id());
    }

    void checkSubmitted(const VelaRecord& row, const VelaRecord& submitted) const
    {
        for (const VelaFieldSchema& field : m_submitted.schema().fieldSchemas()) {
            const QString name = field.fieldName();
            // The companion fields that carry the text of a formula are skipped; the formula's
            // result is still compared.
            if (!isStoredValue(field) || (field.isFormula() && name.endsWith(c_sExprSuffix)))
                continue;
            expectSame(row, ssName(name), submitted.value(name));
            const bool isOwner = field.isOwnedByMaster() && !field.masterTableName().endsWith("Title");
            if (const VelaRecord owner = isOwner ? submitted.masterRecord(name) : VelaRecord())
                checkOwner(row, name, owner);
        }
        // This compares the name without its prefix, whereas the table lists above go by the full
        // name. The code comes from the resource that the submitted detail refers to.
        if (m_audit.name() == ptnLMMDetail)
            expectSame(row, pfn_SS_Code, valueIfPresent(submitted.masterRecord(pfnResID), pfnCode));
        // An audit row records the submitted amount or, if it has no such field, the market rate.
        for (const VelaRecord& auditRow : auditRowsOf(row))
            expectSame(auditRow, auditRow.hasField(pfnAmount) ? pfnAmount : pfnMarketRate,
                       submitted.value(auditRow.hasField(pfnAmount) ? pfnAmount : pfnMarketRate));
    }

    void checkOwner(const VelaRecord& row, const QString& key, const VelaRecord& submittedOwner) const
    {
        // IDs may differ between the models, so the owners are compared through the link: if the
        // submitted owner is 7 and the merged one is 12, the link of 12 must hold 7.
        const VelaRecord owner = row.masterRecord(key);
        if (!owner || owner.value(linkFieldOf(owner.table())) != submittedOwner.id())
            fail(row, "does not stand under the partner of its submitted " + key);
    }

    void checkApproved(const VelaRecord& row, const VelaRecord& approved) const
    {
        // The empty handle is tested first, and the fault names the approved row, since there may
        // be no merged one to name.
        if (!row || row.asBoolean(pfnIsRealDel))
            return fail(approved, "of the approved side is gone");
        for (const VelaFieldSchema& field : m_approved.schema().fieldSchemas()) {
            // The index belongs to the approved table only; the merged table is asked by name, as
            // its fields may stand elsewhere.
            if (isStoredValue(field))
                expectSame(row, field.fieldName(), approved.value(field.index()));
        }
    }

    void checkAudited(const VelaRecord& row) const
    {
        if (m_auditRows && auditRowsOf(row).size() != 1)
            fail(row, QStringLiteral("has %1 audit rows").arg(auditRowsOf(row).size()));
        if (row.isNull(m_link) && valueIfPresent(row, pfn_SS_Amount).isValid())
            fail(row, "has a submitted amount but no link");
        // What follows concerns rows that exist only on the submitted side: linked, but with no
        // approved row of that ID. If there is no approved model table at all, the tables in
        // kNeverCleared are exempt.
        if (m_approved.findByID(row.id()) || row.isNull(m_link) ||
            (!m_approved && kNeverCleared.contains(m_audit.fullName())))
            return;
        // Such a row must be marked as deleted and hold no quantity or amount at all; even a 0 is
        // a fault here, unlike in emptyHeadings().
        if (!row.asBoolean(pfnIsRealDel) || valueIfPresent(row, pfnQuantity).isValid() ||
            valueIfPresent(row, pfnAmount).isValid())
            fail(row, "was only submitted, yet is approved");
        if (m_audit.name() == ptnLMMDetail && !row.masterRecord(pfnResID).isNull(pfnCode))
            fail(row, "was only submitted, yet uses a real resource");
    }

    // Must stay the first member: the constructor moves the argument into it and sets up the
    // members below from it, in the order of declaration.
    VelaTable m_audit;
    VelaTable m_auditRows;
    VelaTable m_submitted;
    VelaTable m_approved;
    QString m_link;
    const QSet<QString>& m_mayLeaveOut;
    QStringList& m_faults;
};

} // namespace

QStringList conservationFaults(const VelaModel& audit, const TarnSides<VelaModel>& plain)
{
    QStringList faults;
    const QSet<QString> mayLeaveOut = emptyHeadings(plain.submitted);
    for (const VelaTable& table : audit.find(dbnBusinessDB).tables())
        TableCheck(table, plain, mayLeaveOut, faults).run();

    for (const auto& [field, side] :
         {std::pair(pfnAmount, plain.approved), std::pair(pfn_SS_Amount, plain.submitted)}) {
        const double total = QuillShareJobInfoUtils::getTotal(audit, field);
        // A side that is absent counts as 0, so the merged model must then show no total for it.
        const double wanted = side ? QuillShareJobInfoUtils::getTotal(side) : 0;
        // The comparison is exact; the rounding to two decimals affects only the message.
        if (total != wanted)
            faults.append(
                QStringLiteral("the total %1 is %2, not %3").arg(field).arg(total, 0, 'f', 2).arg(wanted, 0, 'f', 2));
    }
    return faults;
}
