#pragma once

#include "VelaTable.h"

/// An empty handle has no tables.
class VelaDatabase : public VelaHandle<vela::DatabaseData>
{
public:
    using VelaHandle::VelaHandle;

    VelaModel model() const;
    QString name() const;
    QString aliasName() const;

    int tableCount() const;
    VelaTable table(int index) const;
    QList<VelaTable> tables() const;
    /// By any name that VelaTableSchema::isSelfName() accepts; a full name wins over a second name.
    VelaTable findTable(const QString& name) const;

    /// In the schema mode only.
    VelaTable addTable(const QString& name, VelaTableKind kind = VelaTableKind::Rows,
                       const QString& nameSpace = {}) const;
    void removeTable(const VelaTable& table) const;
};

/// The edits made in the normal mode between two calls of VelaModel::fetchCommand(). Empty when there were none.
class VelaCommand : public VelaHandle<vela::CommandData>
{
public:
    using VelaHandle::VelaHandle;

    /// Commands are undone in the reverse order of their making.
    void undo() const;
    void redo() const;
};

/// What VelaModel::doCommandMode() returns: whether a command is being replayed, and which way.
namespace VelaCommandMode {
enum : int { None = 0, Undoing = 1, Redoing = 2 };
} // namespace VelaCommandMode

/// An empty handle has no databases.
class VelaModel : public VelaHandle<vela::ModelData>
{
public:
    using VelaHandle::VelaHandle;

    /// A model without databases, in the normal mode.
    static VelaModel create();
    /// Schemas, rows and variables; not the handlers, the observers or the pending command.
    VelaModel clone() const;

    int databaseCount() const;
    VelaDatabase database(int index) const;
    QList<VelaDatabase> databases() const;
    VelaDatabase find(const QString& databaseName) const;
    VelaTable findTable(const QString& databaseName, const QString& tableName) const;
    /// In the schema mode only.
    VelaDatabase addDatabase(const QString& name, const QString& aliasName = {}) const;

    /// Names that expressions may use, each standing for an expression over the first database. They are saved.
    void setVariable(const QString& name, const QString& expression) const;

    VelaMode mode() const;
    void setMode(VelaMode mode) const;

    /// Tells handlers that a program, not a user, is filling the model. The engine only keeps the flag.
    bool loadModelState() const;
    void setLoadModelState(bool loading) const;

    /// Both kinds of bracket nest and, in any mode, really roll back: values, rows, order and indexes (not schemas).
    /// An update also holds the observers back until the outermost one ends.
    void beginUpdate() const;
    void endUpdate() const;
    void cancelUpdate() const;
    void beginTransaction() const;
    void endTransaction() const;
    void rollback() const;

    /// Events of the time between are dropped.
    void beginPauseEvents() const;
    void endPauseEvents() const;
    /// Observers hear of the changes of the time between when the outermost lock ends.
    void beginLockObservers() const;
    void endLockObservers() const;

    /// Takes the pending undo command away.
    VelaCommand fetchCommand() const;
    /// One of VelaCommandMode.
    int doCommandMode() const;

    /// Deletes the records in list order; one that is gone by its turn is passed over.
    void batchRemoveRecord(const VelaRecordList& records) const;

    /// Fired for every record of every table of the model.
    VelaEventList<IVelaBeforeDeleteRecordEvent> beforeDeleteEventList() const;
};

namespace vela {
/// Tells the engine where the suite is installed; returns the engine's version.
QString initEngine(const QString& path);
/// The path last given to initEngine().
QString enginePath();
} // namespace vela
