/*
 * Carries field values between the old, submitted and new models while an old file is updated.
 * Nearly every copy is one copyRows call with three parts: the rows to write, a rule that finds
 * the partner row to read (byLink, byLinkOrID, throughOwner), and a field map that pairs the
 * columns (intoTwins, fromTwins, sameNames). The other update steps call these methods with their
 * own table names, field lists and link fields. Two of the copies first look at the old table and
 * do nothing when it had all the twin fields already.
 */
#include "QuillRowUtils.h"
#include "QuillVelaUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

#include <algorithm>

namespace {

/// What the audit shows of a row's submitted side, and what a row that is audited out keeps of it.
const QStringList kShownFields{pfnCode,       pfn_Code,    pfnDescription, pfnUnit, pfnSpec,
                               pfnSequenceNo, pfnFileCode, pfnQuantity,    pfnRate, pfnAmount};

} // namespace

// One missing twin is enough for true, so a list counts as a whole: with nine of ten twins present
// the answer is still true. An empty list gives false.
bool TarnOldModelUpdateHandler::lacksSSFields(const VelaTable& table, const QStringList& fields)
{
    return std::ranges::any_of(fields, [&](const QString& field) { return !table.hasField(ssName(field)); });
}

// True only when there is a submitted model and the link column is new to the table. Where the old
// table already had that column, the callers do no matching of their own.
bool TarnOldModelUpdateHandler::needsSubmittedLink(const QString& tableName) const
{
    const VelaTable table = newTable(tableName);
    const VelaTable old = oldTable(tableName);
    return m_submitted && table && old && table.hasField(linkFieldOf(table)) && !old.hasField(linkFieldOf(table));
}

bool TarnOldModelUpdateHandler::hasOldOptionTable() const
{
    return static_cast<bool>(optionsOf(m_oldModel));
}

void TarnOldModelUpdateHandler::copyTable(const QString& oldName, const QString& newName)
{
    QuillVelaUtils::replaceRows(newTable(newName), oldTable(oldName));
}

// The test is on the old table and covers the whole list, so one missing twin sends all the fields
// to copyRows. Without an old table nothing is copied.
void TarnOldModelUpdateHandler::copySSFieldsFromSubmitted(const QString& tableName, const QStringList& fields,
                                                          const QString& link)
{
    if (const VelaTable old = oldTable(tableName); old && lacksSSFields(old, fields))
        copyRows(newTable(tableName), byLink(submittedTable(tableName), link), intoTwins(fields));
}

// Details live in a table nested in their parent row, so the parent has to be found first: by ID
// in the old model, by link or ID in the submitted one. Only then are the detail rows themselves
// paired by their link.
void TarnOldModelUpdateHandler::copySummaryDetailSSFieldsFromSubmitted(const QString& tableName,
                                                                       const VelaRecord& parent,
                                                                       const QStringList& fields, const QString& link)
{
    const auto detailsOf = [](const VelaRecord& row) {
        return row.hasField(pfnSummaryDetail) ? row.asTable(pfnSummaryDetail) : VelaTable();
    };
    const VelaTable old = detailsOf(oldTable(tableName).findByID(parent.id()));
    const VelaTable submitted = detailsOf(byLinkOrID(submittedTable(tableName)).partnerOf(parent));
    if (old && lacksSSFields(old, fields))
        copyRows(detailsOf(parent), byLink(submitted, link), intoTwins(fields));
}

// An audit row has no link of its own to the submitted side, so the walk goes through its business
// row. An audit row with key 7 leads to business row 7; if the twin of the key holds 31 there,
// submitted row 31 is the source.
void TarnOldModelUpdateHandler::copyAuditFieldsFromSubmitted(const QString& tableName, const QStringList& fields,
                                                             const QString& key)
{
    copyRows(newAuditTable(tableName),
             throughOwner(newTable(tableName), key, byLink(submittedTable(tableName), ssName(key))), sameNames(fields));
}

void TarnOldModelUpdateHandler::copyAuditFieldsFromSubmittedByKey(const QString& tableName, const QStringList& fields,
                                                                  const QString& key)
{
    // A business row has one audit row and a submitted row's key is its ID, so both walks meet the same pairs.
    copyAuditFieldsFromSubmitted(tableName, fields, key);
}

void TarnOldModelUpdateHandler::copySSFieldsToAudit(const QString& tableName, const QStringList& fields,
                                                    const QString& key)
{
    const VelaTable business = newTable(tableName);
    const QString link = ssName(key);
    // The business row is its own partner here, because the values are read from its twin fields
    // and not from the submitted model. A row with an empty link yields a null record, as it has
    // no submitted side to show.
    const TarnPartners linked{business,
                              [&](const VelaRecord& row) { return hasValue(row, link) ? row : VelaRecord(); }};
    copyRows(newAuditTable(tableName), throughOwner(business, key, linked), fromTwins(fields));
}

void TarnOldModelUpdateHandler::copyFieldsFromOldByLink(const QString& tableName, const QStringList& fields,
                                                        const QString& link)
{
    copyFieldsByLink(newTable(tableName), oldTable(tableName), fields, link);
}

void TarnOldModelUpdateHandler::copyFieldsByLink(const VelaTable& target, const VelaTable& source,
                                                 const QStringList& fields, const QString& link)
{
    copyRows(target, byLink(source, link), sameNames(fields));
}

void TarnOldModelUpdateHandler::copySubmittedNotSumToAmount()
{
    copyRows(newTable(ptnOtherItem), byLinkOrID(submittedTable(ptnOtherItem)), intoTwins({pfnNotSumToAmount}));
}

// Fills gaps only: a twin that already holds a value keeps it, so the method can run before or
// after other copies without undoing them.
void TarnOldModelUpdateHandler::fillShownSSFields(const VelaTable& table, const TarnPartners& partners)
{
    if (!table || !partners.table)
        return;
    // A material detail names its resource, and what that is stands in the resource's row.
    const bool isDetail = partners.table.name() == ptnLMMDetail;
    for (const VelaRecord& row : table.records()) {
        const VelaRecord partner = partners.partnerOf(row);
        if (!partner)
            continue;
        const VelaRecord resource = isDetail ? resourceOf(partner) : VelaRecord();
        for (const QString& field : kShownFields) {
            // The choice goes by column, not by value. A partner that has the column but nothing
            // in it is not backed up by its resource.
            const VelaRecord& source = partner.hasField(field) ? partner : resource;
            if (awaitsValue(row, ssName(field)) && hasValue(source, field))
                copyValue(row, ssName(field), source, field);
        }
    }
}

void TarnOldModelUpdateHandler::fillShownSSFieldsFromSubmitted(const QString& tableName, const QString& link)
{
    fillShownSSFields(newTable(tableName), byLink(submittedTable(tableName), link));
}
