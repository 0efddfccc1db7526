/*
 * Carries out changes to records and tables under the model's lock and tells the outside about
 * them. A change goes through apply, which performs it, so that it becomes its own inverse, then
 * lets announce collect a notice and an observation, and stores the inverse in the journal. The
 * after-events wait until publish, which fires the notices first and then, unless an Update
 * bracket or an observer lock holds them back, merges the observations for the views. Foreign code
 * runs through unlocked, so lists are copied beforehand and checked again before each call.
 */
#include "Edit.h"

#include "Handles.h"

#include <QScopeGuard>

namespace vela {

namespace {

template <typename List, typename Item>
bool contains(const List& list, const Item& item)
{
    return std::ranges::find(list, item) != list.end();
}

bool holdsObserversBack(const ModelData& model)
{
    return model.observerLocks > 0 ||
           std::ranges::find(model.brackets, Bracket::Kind::Update, &Bracket::kind) != model.brackets.end();
}

/// All that one record, or the order of one table, went through.
struct Report
{
    TableData* table;
    RecordData* record;
    QSet<QString> fields;
};

// Gives one report per record, or per table for changes to its rows, in order of first appearance.
// Writes to fields A and B of one record, with another record's write between them, give two
// reports, the first with both names.
std::vector<Report> merged(const std::vector<Observation>& observations)
{
    std::vector<Report> reports;
    std::unordered_map<const void*, size_t> reportOf;
    for (const auto& [table, record, field] : observations) {
        const void* subject = record ? static_cast<const void*>(record) : table;
        const auto [entry, isFirst] = reportOf.emplace(subject, reports.size());
        if (isFirst)
            reports.push_back({table, record, {}});
        if (field)
            reports[entry->second].fields.insert(field->name);
    }
    return reports;
}

} // namespace

void requireWritable(const TableData& table)
{
    if (table.removed)
        fail(*table.schema, QStringLiteral("the table was removed"));
    if (table.owner)
        requireWritable(*table.owner);
}

void requireWritable(const RecordData& record)
{
    if (record.state == RecordData::State::Deleted)
        fail(record.schema(), QStringLiteral("row %1 is deleted and cannot be changed").arg(record.id));
    requireWritable(*record.table);
}

// A source equal to the model is dropped, or its mutex would be locked twice.
Edit::Edit(ModelData& model, ModelData* source) : m_model(model), m_source(source == &model ? nullptr : source)
{
    lock();
}

void Edit::lock()
{
    // std::lock takes both without deadlock, even when another thread names the two models in the
    // opposite order.
    if (m_source)
        std::lock(m_model.mutex, m_source->mutex);
    else
        m_model.mutex.lock();
}

void Edit::unlock()
{
    m_model.mutex.unlock();
    if (m_source)
        m_source->mutex.unlock();
}

template <typename Call>
void Edit::unlocked(Call&& call)
{
    // Taken before the first release: the destructor still unlocks the model's mutex, and members
    // outlive the destructor's body, so the mutex exists until then.
    if (!m_keepAlive)
        m_keepAlive = m_model.shared_from_this();
    unlock();
    // Relocks also when the call throws, since the destructor expects to hold the lock.
    const auto relock = qScopeGuard([this] { lock(); });
    call();
}

void Edit::write(RecordData& record, const FieldSchemaData& field, Value value, Events events)
{
    // A New record is changed directly, with no journal step and no event.
    if (record.state == RecordData::State::New) {
        record.table->exchange(record, field.slot, std::move(value));
        return;
    }
    const Value* present = record.cells.find(field.slot);
    // An absent cell counts as null: writing null there, or an equal value over a present one,
    // does nothing.
    if (present ? *present != value : !value.isNull())
        apply({Change::Kind::Write, events == Events::None, field.slot, &record, std::move(value)});
}

void Edit::setID(RecordData& record, int id)
{
    if (record.state == RecordData::State::New)
        record.table->changeID(record, id);
    else if (record.id != id)
        apply({Change::Kind::SetID, false, id, &record});
}

void Edit::insert(RecordData& record, int position)
{
    apply({Change::Kind::Insert, false, position, &record});
}

void Edit::remove(RecordData& record, Events events)
{
    apply({Change::Kind::Remove, events == Events::None, 0, &record});
}

void Edit::removeAll(TableData& table)
{
    table.indexes.clear();
    // From the end, so that rolling back, newest step first, re-inserts position 0, then 1, and so
    // on.
    while (table.rows.size() > 0)
        remove(*table.rows.at(table.rows.size() - 1), Events::None);
}

void Edit::reorder(TableData& table, const Rows& order)
{
    const Rows before = table.rows.all();
    if (before == order)
        return;
    table.reorder(order);
    if (!table.isAttached())
        return;
    // Journaled as if every row had been taken out, the last first, and appended again.
    if (isJournaling()) {
        // For A, B reordered to B, A this stores insert B at 1, insert A at 0, remove B, remove A.
        // Rolled back from the end, it empties the table and then puts A at 0 and B at 1.
        for (int position = table.rows.size() - 1; position >= 0; --position)
            journal({Change::Kind::Insert, true, position, before[position]});
        for (RecordData* record : order)
            journal({Change::Kind::Remove, true, 0, record});
    }
    observe({&table, nullptr, nullptr});
}

void Edit::replay(Change& change)
{
    // The answer is not used: handlers hear of a replayed deletion but cannot stop it. They may
    // have removed the record themselves, though, which perform then reports.
    if (change.kind == Change::Kind::Remove && !change.silent && change.record->stands())
        askBeforeDelete(*change.record);
    if (!change.perform())
        return;
    announce(change);
    if (isJournaling())
        journal(change);
}

void Edit::apply(Change change)
{
    if (!change.perform() || !change.record->table->isAttached())
        return;
    announce(change);
    if (isJournaling())
        journal(std::move(change));
}

bool Edit::isJournaling() const
{
    return !m_model.brackets.empty() || (m_model.mode == VelaMode::Normal && m_model.replay == Replay::None);
}

void Edit::journal(Change inverse)
{
    // While a command is replayed or the mode is not Normal, steps are kept just for an open
    // bracket's rollback.
    const bool forUndo = m_model.mode == VelaMode::Normal && m_model.replay == Replay::None;
    m_model.journal.add(std::move(inverse), forUndo ? Journal::Use::Undo : Journal::Use::BracketsOnly);
}

bool Edit::firesEvents(const TableData& table) const
{
    return m_model.mode == VelaMode::Normal && m_model.eventPauses == 0 && table.isAttached();
}

void Edit::announce(const Change& inverse)
{
    using enum Change::Kind;
    RecordData& record = *inverse.record;
    const TableSchemaData& schema = record.schema();
    const bool fires = !inverse.silent && firesEvents(*record.table);

    if (inverse.kind == Insert || inverse.kind == Remove) {
        // What arrives is the inverse, so a Remove here means that a row was inserted.
        const bool inserted = inverse.kind == Remove;
        if (fires && !(inserted ? schema.afterInsert.handlers.empty() : schema.afterDelete.handlers.empty()))
            m_notices.push_back({inserted ? Insert : Remove, &record, nullptr, false});
        observe({record.table, nullptr, nullptr});
    } else if (FieldSchemaData* field = inverse.kind == Write ? schema.fieldsBySlot[inverse.number] : schema.key) {
        if (fires && !field->afterUpdate.handlers.empty()) {
            const Value* present = record.cells.find(field->slot);
            // The inverse holds the former value, so the flag is set both when a formula was
            // replaced and when one was written.
            m_notices.push_back(
                {Write, &record, field, inverse.value.isFormula() || (present && present->isFormula())});
        }
        observe({record.table, &record, field});
    }
}

void Edit::observe(const Observation& observation)
{
    if (m_model.mode == VelaMode::Normal && !observation.table->observedViews.empty())
        m_model.observations.push_back(observation);
}

template <typename Event, typename Call>
void Edit::fire(const EventListData<Event>& list, Call&& call)
{
    // The copy keeps the loop valid if handlers come or go while unlocked; the check skips one
    // removed by an earlier handler.
    for (Event* handler : std::vector(list.handlers)) {
        if (contains(list.handlers, handler))
            unlocked([&] { call(*handler); });
    }
}

bool Edit::askBeforeDelete(RecordData& record)
{
    bool cancel = false;
    if (firesEvents(*record.table)) {
        fire(m_model.beforeDelete, [&](IVelaBeforeDeleteRecordEvent& handler) {
            auto handle = handleOf<VelaRecord>(&record);
            if (!cancel)
                handler.onBeforeDeleteRecord(handle, cancel);
        });
    }
    return !cancel;
}

void Edit::publishPending()
{
    for (const Notice& notice : std::exchange(m_notices, {}))
        fireNotice(notice);
    if (!holdsObserversBack(m_model))
        tellObservers();
}

void Edit::fireNotice(const Notice& notice)
{
    const TableSchemaData& schema = notice.record->schema();
    const auto record = handleOf<VelaRecord>(notice.record);
    // Each handler gets a handle of its own, since it may assign to it.
    if (notice.kind == Change::Kind::Insert) {
        fire(schema.afterInsert, [&](IVelaAfterInsertRecordEvent& handler) {
            VelaRecord own = record;
            handler.onAfterInsertRecord(own);
        });
    } else if (notice.kind == Change::Kind::Remove) {
        fire(schema.afterDelete, [&](IVelaAfterDeleteRecordEvent& handler) {
            VelaRecord own = record;
            handler.onAfterDeleteRecord(own);
        });
    } else {
        // The index is read into the lambda now, with the lock still held; the handler runs
        // without it.
        fire(notice.field->afterUpdate, [&, index = notice.field->index](IVelaAfterUpdateFieldEvent& handler) {
            VelaField own(record, index);
            handler.onAfterUpdateField(own, notice.formulaChanged);
        });
    }
}

template <typename Call>
void Edit::forEachObserver(TableData& table, Call&& call)
{
    std::erase_if(table.observedViews, [](const auto& view) { return view.expired(); });
    for (const std::weak_ptr<ViewData>& observed : std::vector(table.observedViews)) {
        // The view is locked afresh for each look and let go before the call, so a view or an
        // observer that went away meanwhile is skipped.
        const auto observersNow = [&] {
            const auto view = observed.lock();
            return view ? view->observers : std::vector<VelaViewObserver*>();
        };
        for (VelaViewObserver* observer : observersNow()) {
            if (contains(observersNow(), observer))
                unlocked([&] { call(*observer); });
        }
    }
}

void Edit::tellObservers()
{
    for (Bracket& bracket : m_model.brackets)
        bracket.observations = 0;
    // Taken out first, so that changes made by observers collect in a new list.
    for (const Report& report : merged(std::exchange(m_model.observations, {}))) {
        if (!report.record) {
            forEachObserver(*report.table, [](VelaViewObserver& observer) { observer.rowsChanged(); });
        } else if (report.record->stands()) {
            forEachObserver(*report.table, [&](VelaViewObserver& observer) {
                observer.recordChanged(handleOf<VelaRecord>(report.record), report.fields);
            });
        }
    }
}

} // namespace vela
