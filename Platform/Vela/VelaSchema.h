#pragma once

// Fields, masters and second names change only while their model is in the schema mode; the other attributes at any
// time. Rows that exist keep their values, and a new field is null.

#include "VelaEvents.h"

#include <QList>

struct VelaEnumCaption
{
    int value;
    QString caption;
};

class VelaFieldSchema : public VelaHandle<vela::FieldSchemaData>
{
public:
    using VelaHandle::VelaHandle;

    QString fieldName() const;
    int index() const;
    VelaFieldKind fieldKind() const;
    VelaDataType dataType() const;
    /// True for both kinds of formula field.
    bool isFormula() const;

    QString displayName() const;
    void setDisplayName(const QString& name) const;

    /// What a new record starts with (for a formula field, its formula); for a calculated field, what it computes.
    /// The record of a property table takes it at once, if its field is null.
    QString defaultExpr() const;
    void setDefaultExpr(const QString& expression) const;

    /// Marks for editors and copy steps; the engine does not enforce them.
    bool isRequired() const;
    void setRequired(bool required) const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly) const;

    /// Texts lose their surrounding white space when they are written.
    void setTrimmed(bool trimmed) const;

    QList<VelaEnumCaption> captions() const;
    void setCaptions(const QList<VelaEnumCaption>& captions) const;

    /// Of a foreign key: the full name of the table that it points into, and that table's database (empty: its own).
    /// In a nested table, a master name equal to the table's own full name means the rows under the same owner.
    QString masterTableName() const;
    QString masterDatabaseName() const;
    /// Whether the master row owns the rows that point at it, so that they are deleted with it.
    bool isOwnedByMaster() const;
    void setMaster(const QString& tableName, bool owns, const QString& databaseName = {}) const;

    /// Of a nested-table field: the schema that the nested tables of all records share.
    VelaTableSchema nestedSchema() const;

    VelaEventList<IVelaAfterUpdateFieldEvent> afterUpdateEventList() const;
};

class VelaTableSchema : public VelaHandle<vela::TableSchemaData>
{
public:
    using VelaHandle::VelaHandle;

    /// Namespace `FBFX` and name `BQItem` give the full name `FBFXBQItem`. A nested table has its field's name, and
    /// the full name `TradeSummary_SummaryDetail`: its owner's, an underscore and its own.
    QString name() const;
    QString nameSpace() const;
    QString fullName() const;
    /// True for the full name, the form `FBFX:BQItem`, and the second name.
    bool isSelfName(const QString& name) const;
    void setSecondName(const QString& name) const;
    /// The full name unless one is set.
    QString displayName() const;
    void setDisplayName(const QString& name) const;
    VelaTableKind tableKind() const;

    /// The name of the key field; empty for a table without one, whose records still have IDs.
    QString primaryKey() const;

    int fieldCount() const;
    VelaFieldSchema fieldSchema(int index) const;
    QList<VelaFieldSchema> fieldSchemas() const;
    /// An empty schema handle has no fields.
    VelaFieldSchema findFieldSchema(const QString& name) const;
    bool hasField(const QString& name) const;
    /// -1 when there is no such field.
    int indexOf(const QString& name) const;

    VelaFieldSchema addField(VelaFieldKind kind, const QString& name, VelaDataType type = VelaDataType::Integer) const;
    void removeField(const QString& name) const;

    /// A number that no other schema of the process has, and that changes with the fields: a key for caches.
    quint64 stamp() const;

    VelaEventList<IVelaAfterInsertRecordEvent> afterInsertEventList() const;
    VelaEventList<IVelaAfterDeleteRecordEvent> afterDeleteEventList() const;
};
