#pragma once

// Generated pairs of a submitted and an approved side, and the law that their audit must keep.
// The same seed gives the same pair.

#include "QuillTypes.h"
#include "TarnSides.h"

#include <QJsonObject>

using TestPair = TarnSides<QJsonObject>;

/// The business tables of two units, with rows of every kind that a merge pairs or adds. Names come from so few words
/// that keys repeat and rows meet under other titles and parents; IDs and row order are unrelated.
TestPair randomUnitPair(unsigned seed, int estiType);

/// The descriptions of two construction projects of such units, some of them on one side only.
TestPair randomProjectPair(unsigned seed, int estiType);

enum class BillChanges {
    Usual,         ///< 5% struck out, 5% added, 20% repriced
    RenamedTitles, ///< the same, and no title keeps its name
    EqualKeys,     ///< the same, and all items have one key
    NothingShared,
};

/// The business tables of two units of `items` bill items each, in titles of 50.
TestPair billPair(int items, BillChanges changes = BillChanges::Usual, unsigned seed = 1);

/// The business tables of a unit each of whose bill items has a norm item with two material details.
QJsonObject pricedBill(int items, int resourceCount);

/// The description of a unit that has these business tables.
QJsonObject unitOf(const QJsonObject& tables);

/// Says where an audit unit loses, doubles or changes a row of one of its two plain units, either of which may be
/// empty. Nothing when money is conserved.
QStringList conservationFaults(const VelaModel& audit, const TarnSides<VelaModel>& plain);
