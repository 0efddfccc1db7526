#pragma once

#include "VelaRecord.h"
#include "VelaSchema.h"

/// Records in an order. An empty handle has no rows and no fields: every look-up on it finds nothing.
class VelaTable : public VelaHandle<vela::TableData>
{
public:
    using VelaHandle::VelaHandle;

    VelaTableSchema schema() const;
    VelaDatabase database() const;
    VelaModel model() const;
    /// Of a nested table: the field, and so the record, that holds it. Empty for other tables.
    VelaField ownerField() const;

    QString name() const { return schema().name(); }
    QString fullName() const { return schema().fullName(); }
    bool isSelfName(const QString& name) const { return d && schema().isSelfName(name); }
    VelaTableKind tableKind() const { return schema().tableKind(); }
    bool hasField(const QString& name) const { return d && schema().hasField(name); }

    int recordCount() const;
    VelaRecord record(int position) const;
    /// The rows as they stand now, in table order.
    VelaRecordList records() const;
    /// Those for which `filter` holds; an empty filter takes all.
    VelaRecordList createRecordList(const QString& filter) const;

    VelaRecord findByID(int id) const;
    /// The rows whose field equals `value`, in table order. An invalid QVariant finds null, which is not 0; texts
    /// compare with regard to case. The first look-up on a stored field builds an index that is kept up from then on.
    VelaRecordList findAll(const QString& field, const QVariant& value) const;
    /// The first of findAll(), or an empty record.
    VelaRecord locate(const QString& field, const QVariant& value) const;
    /// The first row for which `filter` holds.
    VelaRecord locateEx(const QString& filter) const;

    /// A record with its defaults and a fresh ID, not yet in the table. IDs are never handed out twice.
    VelaRecord newRecord() const;
    void append(const VelaRecord& record) const;
    void insert(int position, const VelaRecord& record) const;
    /// Appends a copy of every row, as VelaRecord::assign() copies; nothing for an empty source.
    /// A property table's record takes the source's first record instead.
    void appendFrom(const VelaTable& source) const;
    /// New records of this table are appended themselves, any others as copies.
    void appendFrom(const VelaRecordList& records) const;
    /// Removes every row, and only those: no events, no cascade. A property table's record goes back to its defaults.
    void clear() const;
    /// Reorders the table, stably, by keys such as "Code DESC, Rate" or "@Tag".
    void sort(const QString& keys) const;

    /// A view follows the table; a static one keeps the rows that it found when it was made.
    VelaView createView(const QString& filter = {}) const;
    VelaView createStaticView(const QString& filter = {}) const;

    /// Evaluates an expression without a current record; throws when it cannot.
    QVariant evalExpr(const QString& expression) const;
    /// Throws when the expression cannot be read: bad syntax, an unknown function, too deep a nesting. Its names are
    /// not looked up, since they may come later.
    void checkExpression(const QString& expression) const;
};

/// The one record of a property table. Empty for a missing table or one without rows, and then it has no fields.
class VelaPropTable : public VelaRecord
{
public:
    VelaPropTable() = default;
    explicit VelaPropTable(const VelaTable& table) : VelaRecord(table.recordCount() ? table.record(0) : VelaRecord()) {}
};
