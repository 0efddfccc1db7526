#pragma once

// What the handles stand for. A model owns all its parts until it ends, also those that were deleted or removed; the
// parts point at each other with plain pointers, and every handle shares the ownership of the whole model.
//
// One lock guards a model. The handles take it, and all else in this namespace expects it to be held.

#include "Cells.h"
#include "Journal.h"
#include "NameMap.h"
#include "RowList.h"
#include "VelaModel.h"
#include "VelaView.h"

#include <QHash>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace vela {

using Fields = std::vector<FieldSchemaData*>;

template <typename Event>
struct EventListData
{
    ModelData* model;
    std::vector<Event*> handlers = {};
};

struct FieldSchemaData
{
    ModelData* model;
    TableSchemaData* schema;
    QString name;
    VelaFieldKind kind;
    VelaDataType type;
    int index;
    int slot; ///< names the field's cells; unlike the index, it stays when another field is removed

    QString displayName = {};
    QString defaultExpr = {};
    bool required = false;
    bool readOnly = false;
    bool trimmed = false;
    bool ownedByMaster = false;
    QList<VelaEnumCaption> captions = {};
    QString masterTable = {};
    QString masterDatabase = {};
    TableSchemaData* nested = nullptr;
    EventListData<IVelaAfterUpdateFieldEvent> afterUpdate = {model};

    bool isKey() const { return kind == VelaFieldKind::Key; }
    bool isCalculated() const { return kind == VelaFieldKind::Calculated; }
    bool isFormula() const { return kind == VelaFieldKind::Formula || kind == VelaFieldKind::TextFormula; }
};

/// How the fields of another schema meet those of this one, by name.
struct FieldMapping
{
    Fields targetOfSourceSlot;
    Fields sourceOfTargetSlot;
    FieldSchemaData* sourceOfKey = nullptr;
};

/// What a new record starts with.
struct Defaults
{
    Cells fixed;
    Fields computed; ///< their expressions read the model
};

struct TableSchemaData
{
    ModelData* model;
    DatabaseData* database;
    VelaTableKind kind;
    QString name;
    QString nameSpace;
    QString fullName;
    int nesting = 0; ///< 0 for a table of the database

    QString secondName = {};
    QString displayName = {};
    quint64 stamp = 0;
    Fields fields = {};
    Fields fieldsBySlot = {}; ///< nullptr for a removed field
    NameMap<FieldSchemaData> fieldsByName = {};
    FieldSchemaData* key = nullptr;
    std::vector<TableData*> tables = {}; ///< one; of a nested schema, one for each owner that has asked for it
    EventListData<IVelaAfterInsertRecordEvent> afterInsert = {model};
    EventListData<IVelaAfterDeleteRecordEvent> afterDelete = {model};

    // Worked out when first needed.
    std::optional<Defaults> defaults = {};
    std::unordered_map<quint64, FieldMapping> mappingsByStamp = {};
    Fields owningKeys = {};
    quint64 owningKeysVersion = 0;

    QString qualifiedName() const { return nameSpace.isEmpty() ? fullName : nameSpace + u':' + name; }
    bool isSelfName(const QString& candidate) const;

    /// Throw when there is no such field.
    FieldSchemaData& field(const QString& fieldName) const;
    FieldSchemaData& field(int index) const;
    FieldSchemaData& field(const VelaFieldRef& ref) const
    {
        return ref.name() ? field(*ref.name()) : field(ref.index());
    }

    FieldSchemaData& addField(VelaFieldKind fieldKind, const QString& fieldName, VelaDataType type);
    void removeField(FieldSchemaData& removed);
    /// Drops what was worked out from the fields.
    void changed();
};

struct RecordData
{
    enum class State : quint8 { New, Standing, Deleted };

    ModelData* model;
    TableData* table;
    int id = 0;
    int tag = 0;
    State state = State::New;
    bool deleting = false;
    RowPlace place = {};
    Cells cells = {};

    bool stands() const { return state == State::Standing; }
    TableSchemaData& schema() const;
    /// Nullptr while nobody has asked for it.
    TableData* findNested(const FieldSchemaData& field) const;
    TableData& nested(FieldSchemaData& field);
};

/// The rows of a table by the value of one stored field, null included, each group in table order.
struct ValueIndex
{
    using Group = std::set<RecordData*, RowOrder>;

    int slot;
    std::unordered_map<Value, Group, Value::Hash> groups = {};

    void add(RecordData& record);
    void remove(RecordData& record);
};

/// Its operations keep order, IDs and indexes in step. They neither journal nor announce: Edit does.
struct TableData
{
    ModelData* model;
    TableSchemaData* schema;
    RecordData* owner = nullptr;
    FieldSchemaData* ownerField = nullptr;

    bool removed = false;
    qint64 nextID = 1;
    RowList rows = {};
    std::unordered_map<int, RecordData*> rowsByID = {};
    std::vector<ValueIndex> indexes = {};
    std::vector<std::weak_ptr<ViewData>> observedViews = {};

    bool isProperty() const { return schema->kind == VelaTableKind::Property; }
    /// False for a nested table below a record that is new or deleted.
    bool isAttached() const { return !owner || (owner->stands() && owner->table->isAttached()); }

    RecordData* findByID(int id) const;
    /// Nullptr when no row has the value.
    const ValueIndex::Group* findIndexed(const FieldSchemaData& field, const Value& value);

    /// Without values or an ID.
    RecordData& makeRecord();
    int takeID();
    void changeID(RecordData& record, int id);
    Value exchange(RecordData& record, int slot, Value value);
    void link(RecordData& record, int position);
    /// Returns the position that the record had.
    int unlink(RecordData& record);
    void reorder(const Rows& order);
};

struct DatabaseData
{
    ModelData* model;
    QString name;
    QString aliasName;
    std::vector<TableData*> tables = {};
    NameMap<TableData> tablesByName = {};
    NameMap<TableData> tablesBySecondName = {};

    TableData* findTable(const QString& tableName) const;
    /// A property table comes without its record.
    TableData& addTable(const QString& tableName, VelaTableKind kind, const QString& nameSpace);
    void removeTable(TableData& table);
    void enterNames(TableData& table);
    void renamed();
};

struct Variable
{
    QString name;
    Formula formula;
};

/// What evaluation remembers, so that nothing is parsed or added up twice.
struct EvaluationState
{
    QHash<QString, std::shared_ptr<const Expression>> parsed;
    QHash<QPair<const TableData*, QString>, Value> lookups;
    quint64 lookupsVersion = 0;
    std::map<std::pair<const RecordData*, int>, Value> calculated; ///< for the length of one evaluation
    int depth = 0;
};

/// A change that observers have yet to hear of. Without a record, rows came, went or moved.
struct Observation
{
    TableData* table;
    RecordData* record;
    const FieldSchemaData* field;
};

struct Bracket
{
    enum class Kind { Update, Transaction };

    Kind kind;
    size_t changes; ///< the lengths of the journal and of the observations when it began
    size_t observations;
};

enum class Replay { None = 0, Undo = 1, Redo = 2 };

struct ModelData : std::enable_shared_from_this<ModelData>
{
    /// Guards all that follows and every table, row and cache of the model. A handle's operation holds it throughout
    /// (Locked); an edit (Edit) holds it but while it fires events, and holds the source model's as well when it copies
    /// from another model.
    std::mutex mutex;

    std::deque<DatabaseData> databases;
    NameMap<DatabaseData> databasesByName;
    std::deque<TableSchemaData> schemaStore;
    std::deque<FieldSchemaData> fieldStore;
    std::deque<TableData> tableStore;
    std::deque<RecordData> recordStore;
    std::map<QString, Variable> variables; ///< by folded name

    quint64 version = 1; ///< rises with every change
    quint64 schemaVersion = 1;
    EvaluationState evaluation;

    VelaMode mode = VelaMode::Normal;
    bool loading = false;
    Replay replay = Replay::None;
    int eventPauses = 0;
    int observerLocks = 0;
    Journal journal;
    std::vector<Bracket> brackets;
    std::vector<Observation> observations;
    EventListData<IVelaBeforeDeleteRecordEvent> beforeDelete = {this};

    /// Where a failed load stopped: the row, and the first of its fields that was not read.
    const RecordData* unreadRecord = nullptr;
    int firstUnreadSlot = 0;

    DatabaseData& addDatabase(const QString& name, const QString& aliasName);
    void setVariable(const QString& name, const QString& expression);
    void schemaChanged()
    {
        ++schemaVersion;
        ++version;
    }
};

struct CommandData
{
    std::shared_ptr<ModelData> model;
    std::deque<Change> changes;
    size_t inForce; ///< how many of the changes are done, counted from the first
};

struct ViewData
{
    std::shared_ptr<TableData> table;
    QString filter = {};
    std::optional<Rows> fixedRows = {};
    QString sortKeys = {};
    std::vector<VelaViewObserver*> observers = {};
};

inline TableSchemaData& RecordData::schema() const
{
    return *table->schema;
}

/// The table that a foreign key of `table` points into; nullptr when it is missing.
TableData* masterTableOf(TableData& table, const FieldSchemaData& foreignKey);

[[noreturn]] void fail(const QString& problem);
[[noreturn]] void fail(const TableSchemaData& schema, const QString& problem);
[[noreturn]] void fail(const FieldSchemaData& field, const QString& problem);

/// The plain value as `field` holds it; throws when it cannot.
Value fitted(const FieldSchemaData& field, Value value);

} // namespace vela
