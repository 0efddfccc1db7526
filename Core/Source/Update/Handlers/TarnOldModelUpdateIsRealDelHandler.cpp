/*
 * Carries the deletion state of a converted unit, read from symbols and placeholder resources,
 * into the IsRealDel field of the new model. execute() works upward: details first, then the rows
 * made of them, then the items above those, with the resources last. markItems() judges a row by
 * the marks of its parts and by its child rows, so its calls depend on their order. The old model
 * is only tested for being there; nothing is read from it.
 */
#include "TarnOldModelUpdateIsRealDelHandler.h"

#include "NimbReversed.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnUpdateRows.h"
#include "VelaView.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr int kDeletedSymbol = 2;

bool hasDeletedSymbol(const VelaRecord& row)
{
    return valueIfPresent(row, pfnSymbol) == kDeletedSymbol;
}

bool usesPlaceholder(const VelaRecord& row)
{
    return valueIfPresent(row, pfnResID) == TarnResourceUtils::kEmptyResID;
}

} // namespace

TarnOldModelUpdateIsRealDelHandler::TarnOldModelUpdateIsRealDelHandler(VelaModel oldModel, VelaModel newModel)
    : m_oldModel(std::move(oldModel)), m_newModel(std::move(newModel))
{}

void TarnOldModelUpdateIsRealDelHandler::execute() const
{
    if (!m_oldModel || !m_newModel)
        return;
    TarnResourceUtils::findEmptyRecord(m_newModel.find(dbnBusinessDB));
    // From the bottom up: each pass reads the marks of the one before.
    markDetails(ptnFBFXLMMDetail);
    markDetails(ptnCSXMLMMDetail);
    markItems(ptnFBFXNormItem, ptnFBFXLMMDetail);
    markItems(ptnCSXMNormItem, ptnCSXMLMMDetail);
    markItems(ptnFBFXBQItem, ptnFBFXNormItem);
    markItems(ptnCSXMMeasureItem, ptnCSXMNormItem);
    markResources();
}

void TarnOldModelUpdateIsRealDelHandler::markDetails(const QString& tableName) const
{
    for (const VelaRecord& detail : businessTable(m_newModel, tableName).records()) {
        // Only true is written here, so the other details keep the value that they already have.
        if (usesPlaceholder(detail))
            setIfPresent(detail, pfnIsRealDel, true);
    }
}

void TarnOldModelUpdateIsRealDelHandler::markItems(const QString& tableName, const QString& partTable) const
{
    const VelaTable items = businessTable(m_newModel, tableName);
    // The loop writes the field without asking again, so a table that lacks it is left alone.
    if (!items.hasField(pfnIsRealDel))
        return;
    const VelaTable parts = businessTable(m_newModel, partTable);
    const QString key = items.schema().primaryKey();
    const VelaRecordList rows = recordsInTreeOrder(items);
    QSet<int> withApprovedChild;
    // Backwards through the tree order, children come before their parent, which can then look
    // itself up in withApprovedChild.
    for (const VelaRecord& row : NimbReversed(rows)) {
        // A resource that was entered as an item has nothing below it.
        if (hasValue(row, pfnResID)) {
            row.setAsBoolean(pfnIsRealDel, hasDeletedSymbol(row) || usesPlaceholder(row));
            continue;
        }
        const VelaRecordList own = parts.hasField(key) ? parts.findAll(key, row.id()) : VelaRecordList();
        // all_of() is true for an empty list, so a row without parts is judged by its own symbol
        // instead. With two parts, one of them not audited out, the row stays approved whatever
        // its symbol says.
        const bool isEmptied = own.empty() ? hasDeletedSymbol(row) : std::ranges::all_of(own, isAuditedOut);
        const bool auditedOut = isEmptied && !withApprovedChild.contains(row.id());
        row.setAsBoolean(pfnIsRealDel, auditedOut);
        if (!auditedOut && hasValue(row, pfnPID))
            withApprovedChild.insert(row.asInteger(pfnPID));
    }
}

void TarnOldModelUpdateIsRealDelHandler::markResources() const
{
    for (const VelaRecord& resource : businessTable(m_newModel, ptnResource).records())
        setIfPresent(resource, pfnIsRealDel, hasDeletedSymbol(resource));
}
