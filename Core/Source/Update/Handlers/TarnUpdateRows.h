#pragma once

// The words that the upgrade's table steps are written in. Old files differ in what they hold, so a table, a row or a
// field that is missing only skips what needs it.

#include "TarnTypes.h"

#include <QHash>
#include <QStringList>

#include <functional>

/// The row has the field, and a value in it.
bool hasValue(const VelaRecord& row, const QString& field);
/// The row has the field, and it is null.
bool awaitsValue(const VelaRecord& row, const QString& field);
/// The row has the field, and it is not true.
bool isSwitchedOff(const VelaRecord& row, const QString& field);
/// Empty for null.
QString textOf(const VelaRecord& row, const QString& field);

/// Null is copied as null: a value that was never submitted does not become 0.
void copyValue(const VelaRecord& target, const QString& targetField, const VelaRecord& source,
               const QString& sourceField);

/// The row of `table` whose ID stands in `field` of `row`.
VelaRecord rowNamedBy(const VelaTable& table, const VelaRecord& row, const QString& field);
/// The first row of `table` that has `value` in `field`.
VelaRecord firstRowWith(const VelaTable& table, const QString& field, const QVariant& value);

/// The names of the data fields of `table` that `oldTable` lacks.
QStringList addedDataFields(const VelaTable& table, const VelaTable& oldTable);

struct TarnFieldMove
{
    QString target;
    QString source;
};
using TarnFieldMoves = std::vector<TarnFieldMove>;

TarnFieldMoves sameNames(const QStringList& fields);
TarnFieldMoves intoTwins(const QStringList& fields);
TarnFieldMoves fromTwins(const QStringList& fields);

/// Where rows find the partners that they take values from. `partnerOf` takes constant time, and gives an empty record
/// for a row that has none.
struct TarnPartners
{
    VelaTable table;
    std::function<VelaRecord(const VelaRecord&)> partnerOf;
};

/// Each row of `table` is its own partner.
TarnPartners themselves(const VelaTable& table);
TarnPartners byID(const VelaTable& table);
/// The partner's ID stands in the row's field `link`.
TarnPartners byLink(const VelaTable& table, const QString& link);
/// By the row's submitted link. A row without one takes the row of its own ID, unless that is another row's partner.
TarnPartners byLinkOrID(const VelaTable& submitted);
/// The last row of `table` with the same text in `field`.
TarnPartners byText(const VelaTable& table, const QString& field);
/// For audit rows: the partner of the row of `business` that their field `key` names.
TarnPartners throughOwner(const VelaTable& business, const QString& key, const TarnPartners& partners);

/// Gives each row of `target` that has a partner its values.
void copyRows(const VelaTable& target, const TarnPartners& partners, const TarnFieldMoves& moves);
