/*
 * Moves the project's descriptive data into the new model: the records of the auditing process,
 * the audit information shown under a title of its own, and the project attributes. The three
 * parts do not depend on each other. Attributes are paired with the submitted ones by name, after
 * which the content of the last audit round is written to the same submitted column.
 */
#include "TarnAnalyseUtils.h"
#include "TarnOldModelUpdateHandler.h"
#include "TarnUpdateRows.h"

namespace {

constexpr int kDateInfoType = 5; ///< `Type` of a row of `ProjectInfo`

const QString kAuditInfoTitle = QStringLiteral("审核信息");
const QString kTimeWord = QStringLiteral("时间");
const QString kFloorAreaAttribute = QStringLiteral("建筑面积(m2)");

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a table, the title to add under and the old row to copy
void addProjectInfo(const VelaTable& info, const VelaRecord& title, const VelaRecord& old, const QString& valueField)
{
    const VelaRecord row = info.newRecord();
    row.setAsInteger(pfnProjectInfoTitleID, title.id());
    copyValue(row, pfnDescription, old, pfnDescription);
    copyValue(row, pfnIsProtected, old, pfnIsProtected);
    // These flags are set only where the table has the columns, whereas the fields set without
    // such a check must exist.
    setIfPresent(row, pfnIsBelongToBid, false);
    setIfPresent(row, pfnRequired, false);
    row.setAsString(pfnContent, textOf(old, valueField));
    // Dates are recognised by their description: one that contains the word for time, such as
    // 编制时间, gets the date type.
    if (row.asString(pfnDescription).contains(kTimeWord))
        row.setAsInteger(pfnType, kDateInfoType);
    info.append(row);
}

/// The attribute's description, behind that of its parent when it has one.
QString qualifiedNameOf(const VelaRecord& attribute)
{
    // The two texts are joined without a separator: "B" below "A" gives "AB", and an attribute
    // without a parent gives just "B".
    return textOf(rowNamedBy(attribute.table(), attribute, pfnProjectAttrPID), pfnDescription) +
           textOf(attribute, pfnDescription);
}

} // namespace

void TarnOldModelUpdateHandler::dealAuditingProcessInfo()
{
    const VelaTable records = newTable(ptnAuditingProcessInfo);
    // Only the first database of the old model is searched. The count is checked beforehand, as an
    // empty model has no database 0.
    const VelaTable old =
        m_oldModel.databaseCount() > 0 ? m_oldModel.database(0).findTable(ptnAudtingProcessInfo) : VelaTable();
    if (!records || !old)
        return;
    // The rows are cleared only once both tables are known to exist, so a file without the old
    // table keeps what it has.
    records.clear();
    for (const VelaRecord& oldRow : old.records()) {
        const VelaRecord row = records.newRecord();
        row.assign(oldRow);
        // The time is copied separately because its column is named differently in the two tables.
        copyValue(row, pfnAuditingTime, oldRow, pfnAudtingTime);
        records.append(row);
    }
}

void TarnOldModelUpdateHandler::dealProjectInfo()
{
    const VelaTable info = newTable(ptnProjectInfo);
    const VelaTable titles = newTable(ptnProjectInfoTitle);
    // The title also marks the work as done: if it is already there, nothing is added a second
    // time.
    if (!info || !titles || titles.locate(pfnDescription, kAuditInfoTitle))
        return;
    const VelaRecord title = titles.newRecord();
    title.setAsString(pfnDescription, kAuditInfoTitle);
    // The title goes in at the front, and before the rows that refer to it by ID.
    titles.insert(0, title);

    const VelaTable old = oldTable(ptnBidInfo);
    // Old tables keep the text in one of two columns; the choice is made once for the whole table.
    const QString valueField = old.hasField(pfnContent) ? pfnContent : pfnValue;
    for (const VelaRecord& oldRow : old.records()) {
        // Protected rows are taken over even when empty. Any other row needs a value to be worth
        // keeping.
        if (valueIfPresent(oldRow, pfnIsProtected).toBool() || hasValue(oldRow, valueField))
            addProjectInfo(info, title, oldRow, valueField);
    }
    addAuditInfoToProjectInfo(title);
}

void TarnOldModelUpdateHandler::addAuditInfoToProjectInfo(const VelaRecord& title)
{
    TarnAnalyseUtils::addSHInfo2ProjInfoForTarn4Update(m_newModel.find(dbnBusinessDB), m_installPath, title);
}

void TarnOldModelUpdateHandler::dealProjectAttr()
{
    setIfPresent(firstRowWith(newTable(ptnProjectAttr), pfnDescription, kFloorAreaAttribute), pfnCode, CFloorAreaID);
    if (needsSubmittedLink(ptnProjectAttr))
        matchProjectAttrWithSubmitted();
    // Comes after the matching because both write the submitted content, and the last audit round
    // is meant to have the final word.
    copyAuditProjectAttrContent();
}

void TarnOldModelUpdateHandler::matchProjectAttrWithSubmitted()
{
    const VelaTable attributes = newTable(ptnProjectAttr);
    const VelaTable submitted = submittedTable(ptnProjectAttr);
    if (!attributes.hasField(pfn_SS_Content))
        return;
    QHash<QString, VelaRecord> byName;
    // If two submitted attributes share a qualified name, the later one replaces the earlier.
    for (const VelaRecord& row : submitted.records())
        byName.insert(qualifiedNameOf(row), row);
    const auto partnerOf = [&](const VelaRecord& row) {
        // The plain description is tried first, as it may already include the parent's name: a row
        // "AB" finds the submitted "B" below "A". Otherwise the row's own qualified name is used,
        // and without a match the partner is a null record.
        return byName.value(textOf(row, pfnDescription), byName.value(qualifiedNameOf(row)));
    };
    copyRows(attributes, {submitted, partnerOf}, intoTwins({pfnContent, pfnProjectAttrID}));
}

/// Each round of an audit added a set of rows with an `Index` of its own; the last round counts.
void TarnOldModelUpdateHandler::copyAuditProjectAttrContent()
{
    const VelaTable attributes = newTable(ptnProjectAttr);
    const VelaRecordList rows = oldAuditTable(ptnAudtingProjectAttr).records();
    for (const VelaRecord& row : rows) {
        // The last round is the one of the last row, not the one with the highest number. With
        // Index values 1, 1, 2, 2 only the last two rows are copied; without an Index column all
        // rows count as one round.
        if (valueIfPresent(row, pfnIndex).toInt() == valueIfPresent(rows.back(), pfnIndex).toInt())
            copyValue(rowNamedBy(attributes, row, pfnProjectAttrID), pfn_SS_Content, row, pfnContent);
    }
}
