#pragma once

#include "Data.h"

namespace vela {

/// The one way to change rows. It holds the model's lock, journals what it does and collects the events.
///
/// Handlers and observers run with the lock released: they may use any model, and no two threads can wait for each
/// other. For the same reason nothing that was read before a call that publishes can be relied on after it.
class Edit
{
public:
    enum class Events { Fire, None };

    /// Also locks `source`, when that is another model.
    explicit Edit(ModelData& model, ModelData* source = nullptr);
    ~Edit() { unlock(); }
    Q_DISABLE_COPY_MOVE(Edit)

    ModelData& model() const { return m_model; }

    /// `value` is fitted to the field, and the record is writable.
    void write(RecordData& record, const FieldSchemaData& field, Value value, Events events = Events::Fire);
    void setID(RecordData& record, int id);
    void insert(RecordData& record, int position);
    void remove(RecordData& record, Events events);
    void removeAll(TableData& table);
    void reorder(TableData& table, const Rows& order);
    /// Performs a step of a command and publishes it.
    void replay(Change& change);

    /// Publishes; false when a handler cancels the deletion.
    bool askBeforeDelete(RecordData& record);
    /// Fires the events collected so far, and tells the observers unless they are held back.
    void publish()
    {
        if (!m_notices.empty() || !m_model.observations.empty())
            publishPending();
    }

private:
    struct Notice
    {
        Change::Kind kind;
        RecordData* record;
        FieldSchemaData* field;
        bool formulaChanged;
    };

    void lock();
    void unlock();
    template <typename Call>
    void unlocked(Call&& call);
    template <typename Event, typename Call>
    void fire(const EventListData<Event>& list, Call&& call);

    void apply(Change change);
    bool isJournaling() const;
    void journal(Change inverse);
    bool firesEvents(const TableData& table) const;
    void announce(const Change& inverse);
    void observe(const Observation& observation);

    void publishPending();
    void fireNotice(const Notice& notice);
    void tellObservers();
    template <typename Call>
    void forEachObserver(TableData& table, Call&& call);

    ModelData& m_model;
    ModelData* m_source;
    std::shared_ptr<ModelData> m_keepAlive; ///< a handler may drop the very handle that the edit came through
    std::vector<Notice> m_notices;
};

/// Throw for a deleted record, for what is nested below one, and for a removed table.
void requireWritable(const TableData& table);
void requireWritable(const RecordData& record);

} // namespace vela
