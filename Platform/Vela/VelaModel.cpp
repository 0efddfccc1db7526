/*
 * Implements the handles to a model, its databases and its commands on top of shared, locked data.
 * beginBracket() marks how long the journal and the list of observations are; endBracket() removes
 * the mark, and a rollback first cuts both back to it. fetchCommand() takes changes out of the
 * journal as a command, and replay() runs them backwards or forwards one at a time. Adding a
 * database or adding or removing a table first asks for the schema mode.
 */
#include "VelaModel.h"

#include "Copying.h"
#include "Deleting.h"
#include "Handles.h"
#include "ModelCodec.h"

#include <QScopeGuard>

using namespace vela;

namespace {

using Data = std::shared_ptr<ModelData>;

enum class Outcome { Keep, RollBack };

void beginBracket(const Data& data, Bracket::Kind kind)
{
    const Locked model(data);
    model->brackets.push_back({kind, model->journal.size(), model->observations.size()});
}

/// Silently: what handlers and observers wrote in answer to the changes goes with them.
void rollBack(ModelData& model, const Bracket& bracket)
{
    model.journal.rollBackTo(bracket.changes);
    model.observations.resize(bracket.observations);
    // Updates and transactions may overlap, so a bracket opened after this one can still be open.
    // With a transaction begun at change 3 and an update at change 5, rolling back the transaction
    // lowers the update's mark to 3; left at 5 it would point past the end of the journal.
    for (Bracket& open : model.brackets) {
        open.changes = std::min(open.changes, bracket.changes);
        open.observations = std::min(open.observations, bracket.observations);
    }
}

void endBracket(const Data& data, Bracket::Kind kind, Outcome outcome)
{
    ModelData& model = dataOf(data);
    Edit edit(model);
    // Searched from the back for the latest bracket of this kind, which need not be the last one
    // opened: an update may end while a transaction begun inside it stays open.
    const auto innermost = std::ranges::find(model.brackets.rbegin(), model.brackets.rend(), kind, &Bracket::kind);
    if (innermost == model.brackets.rend())
        fail(kind == Bracket::Kind::Update ? QStringLiteral("no update is open")
                                           : QStringLiteral("no transaction is open"));
    // Copied, since the erase below ends the life of the original.
    const Bracket bracket = *innermost;
    // The base of a reverse iterator is the element after the one it shows, hence the step before
    // the conversion.
    model.brackets.erase(std::next(innermost).base());
    if (outcome == Outcome::RollBack)
        rollBack(model, bracket);
    if (model.brackets.empty())
        model.journal.dropBracketsOnly();
    // Comes last, so that observations cut off by a rollback are no longer in the list and the
    // ended bracket no longer counts as open.
    edit.publish();
}

void countDown(int& depth, const char* what)
{
    // An end without a begin fails here, which keeps the depth from going below zero.
    if (depth == 0)
        fail(QStringLiteral("no %1 is open").arg(QLatin1String(what)));
    --depth;
}

void replay(const std::shared_ptr<CommandData>& command, Replay direction)
{
    if (!command)
        return;
    ModelData& model = *command->model;
    Edit edit(model);
    // A handler may call undo() or redo() during a replay. Let through, the inner call would reset
    // the mode to None on its way out while the outer one was still running.
    if (model.replay != Replay::None)
        fail(QStringLiteral("another command is being replayed"));
    model.replay = direction;
    // Resets the mode when a step throws too; otherwise each later replay on this model would be
    // refused.
    const auto done = qScopeGuard([&] { model.replay = Replay::None; });

    // Counted step by step, so that a replay that a handler broke off can be finished or reversed.
    size_t& inForce = command->inForce;
    // inForce is the number of changes now applied, counted from the front. With three changes, an
    // undo replays the indexes 2, 1, 0 and takes inForce from 3 to 0; a redo then replays 0, 1, 2.
    // If publishing throws after the first undo step, inForce is 2, and a redo replays index 2
    // alone. Undoing a command that is wholly undone does nothing.
    const bool undoing = direction == Replay::Undo;
    while (undoing ? inForce > 0 : inForce < command->changes.size()) {
        edit.replay(command->changes[undoing ? inForce - 1 : inForce]);
        inForce = undoing ? inForce - 1 : inForce + 1;
        edit.publish();
    }
}

struct EngineLocation
{
    std::mutex mutex;
    QString path;
};

EngineLocation& engineLocation()
{
    // Built on the first call, which the language makes safe between threads. Whoever uses the
    // path must hold the mutex beside it.
    static EngineLocation location;
    return location;
}

} // namespace

VelaModel VelaDatabase::model() const
{
    return d ? VelaModel({d, d->model}) : VelaModel();
}

QString VelaDatabase::name() const
{
    return d ? d->name : QString();
}

QString VelaDatabase::aliasName() const
{
    return d ? d->aliasName : QString();
}

int VelaDatabase::tableCount() const
{
    return d ? static_cast<int>(Locked(d)->tables.size()) : 0;
}

VelaTable VelaDatabase::table(int index) const
{
    const Locked database(d);
    if (index < 0 || index >= std::ssize(database->tables))
        fail(QStringLiteral("database %1 has no table with the index %2").arg(database->name).arg(index));
    return VelaTable({d, database->tables[index]});
}

QList<VelaTable> VelaDatabase::tables() const
{
    return d ? handlesOf<QList<VelaTable>>(Locked(d)->tables) : QList<VelaTable>();
}

VelaTable VelaDatabase::findTable(const QString& name) const
{
    TableData* table = d ? Locked(d)->findTable(name) : nullptr;
    return table ? VelaTable({d, table}) : VelaTable();
}

VelaTable VelaDatabase::addTable(const QString& name, VelaTableKind kind, const QString& nameSpace) const
{
    const Locked database(d);
    requireSchemaMode(*database->model, QStringLiteral("database %1").arg(database->name));
    TableData& table = database->addTable(name, kind, nameSpace);
    // A property table gets its record at once, at position 0, so callers never receive it empty.
    if (table.isProperty())
        table.link(newRecord(table), 0);
    return VelaTable({d, &table});
}

void VelaDatabase::removeTable(const VelaTable& table) const
{
    const Locked database(d);
    requireSchemaMode(*database->model, QStringLiteral("database %1").arg(database->name));
    TableData& removed = dataOf(table.data());
    // Compared by address, so a table of the same name from another database is refused.
    if (std::ranges::count(database->tables, &removed) == 0)
        fail(*removed.schema, QStringLiteral("it is not in the database %1").arg(database->name));
    database->removeTable(removed);
}

void VelaCommand::undo() const
{
    // Holds a reference of its own for the whole replay, in case a handler lets go of this handle.
    replay(std::shared_ptr(d), Replay::Undo);
}

void VelaCommand::redo() const
{
    replay(std::shared_ptr(d), Replay::Redo);
}

VelaModel VelaModel::create()
{
    return VelaModel(std::make_shared<ModelData>());
}

VelaModel VelaModel::clone() const
{
    if (!d)
        return {};
    // The copy goes through the saved form, so it carries just what the encoding does. The source
    // is locked only for this line, not while the copy is filled.
    const QByteArray content = encodeModel(*Locked(d));
    VelaModel copy = create();
    decodeModel(*Locked(copy.d), content);
    return copy;
}

int VelaModel::databaseCount() const
{
    return d ? static_cast<int>(Locked(d)->databases.size()) : 0;
}

VelaDatabase VelaModel::database(int index) const
{
    const Locked model(d);
    if (index < 0 || index >= std::ssize(model->databases))
        fail(QStringLiteral("the model has no database with the index %1").arg(index));
    return VelaDatabase({d, &model->databases[index]});
}

QList<VelaDatabase> VelaModel::databases() const
{
    QList<VelaDatabase> all;
    // The count is 0 for an empty handle, so the loop is skipped and database() is not called on
    // it.
    for (int index = 0; index < databaseCount(); ++index)
        all.append(database(index));
    return all;
}

VelaDatabase VelaModel::find(const QString& databaseName) const
{
    DatabaseData* database = d ? Locked(d)->databasesByName.find(databaseName) : nullptr;
    return database ? VelaDatabase({d, database}) : VelaDatabase();
}

VelaTable VelaModel::findTable(const QString& databaseName, const QString& tableName) const
{
    // An unknown database gives an empty handle, whose findTable() gives an empty table, so
    // neither miss needs a test here.
    return find(databaseName).findTable(tableName);
}

VelaDatabase VelaModel::addDatabase(const QString& name, const QString& aliasName) const
{
    const Locked model(d);
    requireSchemaMode(*model, QStringLiteral("the list of databases"));
    return VelaDatabase({d, &model->addDatabase(name, aliasName)});
}

void VelaModel::setVariable(const QString& name, const QString& expression) const
{
    Locked(d)->setVariable(name, expression);
}

VelaMode VelaModel::mode() const
{
    return Locked(d)->mode;
}

void VelaModel::setMode(VelaMode mode) const
{
    Locked(d)->mode = mode;
}

bool VelaModel::loadModelState() const
{
    return Locked(d)->loading;
}

void VelaModel::setLoadModelState(bool loading) const
{
    Locked(d)->loading = loading;
}

void VelaModel::beginUpdate() const
{
    beginBracket(d, Bracket::Kind::Update);
}

void VelaModel::endUpdate() const
{
    endBracket(d, Bracket::Kind::Update, Outcome::Keep);
}

void VelaModel::cancelUpdate() const
{
    endBracket(d, Bracket::Kind::Update, Outcome::RollBack);
}

void VelaModel::beginTransaction() const
{
    beginBracket(d, Bracket::Kind::Transaction);
}

void VelaModel::endTransaction() const
{
    endBracket(d, Bracket::Kind::Transaction, Outcome::Keep);
}

void VelaModel::rollback() const
{
    endBracket(d, Bracket::Kind::Transaction, Outcome::RollBack);
}

void VelaModel::beginPauseEvents() const
{
    ++Locked(d)->eventPauses;
}

void VelaModel::endPauseEvents() const
{
    // The temporary lock lasts to the end of the statement, so the count is both tested and
    // lowered under it.
    countDown(Locked(d)->eventPauses, "pause of the events");
}

void VelaModel::beginLockObservers() const
{
    ++Locked(d)->observerLocks;
}

void VelaModel::endLockObservers() const
{
    Edit edit(dataOf(d));
    // Counted down before publishing, so that the end of the outermost lock lets the held-back
    // observations out now and not at some later edit.
    countDown(d->observerLocks, "lock of the observers");
    edit.publish();
}

VelaCommand VelaModel::fetchCommand() const
{
    const Locked model(d);
    std::deque<Change> changes = model->journal.takeUndo(!model->brackets.empty());
    // Read before the changes are moved away, after which the size could no longer be relied on.
    // As the starting value of inForce it says that all changes are applied, so a redo does
    // nothing until the command has been undone.
    const size_t count = changes.size();
    return count == 0 ? VelaCommand()
                      : VelaCommand(std::make_shared<CommandData>(CommandData{d, std::move(changes), count}));
}

// doCommandMode() casts one enumeration into the other, so their numbers must stay equal.
static_assert(static_cast<int>(Replay::None) == VelaCommandMode::None &&
              static_cast<int>(Replay::Undo) == VelaCommandMode::Undoing &&
              static_cast<int>(Replay::Redo) == VelaCommandMode::Redoing);

int VelaModel::doCommandMode() const
{
    return static_cast<int>(Locked(d)->replay);
}

void VelaModel::batchRemoveRecord(const VelaRecordList& records) const
{
    // A copy, since a handler may change the caller's list.
    for (const VelaRecord& record : VelaRecordList(records))
        record.Delete();
}

VelaEventList<IVelaBeforeDeleteRecordEvent> VelaModel::beforeDeleteEventList() const
{
    return handleOf<VelaEventList<IVelaBeforeDeleteRecordEvent>>(&dataOf(d).beforeDelete);
}

QString vela::initEngine(const QString& path)
{
    const std::lock_guard lock(engineLocation().mutex);
    engineLocation().path = path;
    return QStringLiteral("1.0.0");
}

QString vela::enginePath()
{
    // The returned string is copied before the lock is let go.
    const std::lock_guard lock(engineLocation().mutex);
    return engineLocation().path;
}
