#include "QuillVelaUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

#include <algorithm>

bool TarnOldModelUpdateHandler::lacksSSFields(const VelaTable& table, const QStringList& fields)
{
    return std::ranges::any_of(fields, [&](const QString& field) { return !table.hasField(ssName(field)); });
}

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

void TarnOldModelUpdateHandler::copySSFieldsFromSubmitted(const QString& tableName, const QStringList& fields,
                                                          const QString& link)
{
    if (const VelaTable old = oldTable(tableName); old && lacksSSFields(old, fields))
        copyRows(newTable(tableName), byLink(submittedTable(tableName), link), intoTwins(fields));
}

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
