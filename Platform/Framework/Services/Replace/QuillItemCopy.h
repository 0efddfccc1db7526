#pragma once

#include "QuillTypes.h"

/// The table of that name in the namespace and database of `table`: a norm item's `LMMDetail`, for one.
VelaTable siblingTable(const VelaTable& table, const QString& name);

/// A row of `resources` with the same code, name, specs, unit and market rate; audited-out rows do not count.
VelaRecord findEqualResource(const VelaTable& resources, const VelaRecord& resource);

/// A model without rows that has the stored fields of some tables of one database. Missing tables are left out, and a
/// foreign key into a table that is not among them becomes a plain number.
VelaModel createScratchModel(const QList<VelaTable>& tables);

/// Copies a bill, measure or norm item with the rows below it from one place to another, by way of a scratch model in
/// which the item is the first row of the first table.
class QuillItemCopy
{
public:
    static VelaModel createModelFor(const VelaRecord& item);
    /// The rows keep their IDs, and bring their resources along.
    static void fill(const VelaModel& scratch, const VelaRecord& item);
    /// Empty when the model holds no item.
    static VelaRecord itemOf(const VelaModel& scratch);

    /// Gives the item the quantity of `destination`, and scales the quantities and amounts below it to match.
    static void fitQuantity(const VelaModel& scratch, const VelaRecord& destination);
    /// Inserts new rows after `destination`, which is then deleted. They take only their own values: nothing of a
    /// submitted side, a contract or a basis, all of which belong to the rows that they were copied from.
    static void replace(const VelaRecord& destination, const VelaModel& scratch);
};
