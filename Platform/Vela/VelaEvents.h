#pragma once

// Events are fired on the editing thread, in the normal mode only, for records that stand in a table, and not while
// the model's events are paused. They are fired while a command is replayed too. What a handler throws reaches the
// caller of the edit.

#include "VelaTypes.h"

class IVelaBeforeDeleteRecordEvent
{
public:
    virtual ~IVelaBeforeDeleteRecordEvent() = default;
    /// The rows that the record owns are gone by now; the record still stands at its position.
    virtual void onBeforeDeleteRecord(VelaRecord& record, bool& cancel) = 0;
};

class IVelaAfterInsertRecordEvent
{
public:
    virtual ~IVelaAfterInsertRecordEvent() = default;
    virtual void onAfterInsertRecord(VelaRecord& record) = 0;
};

class IVelaAfterDeleteRecordEvent
{
public:
    virtual ~IVelaAfterDeleteRecordEvent() = default;
    virtual void onAfterDeleteRecord(VelaRecord& record) = 0;
};

class IVelaAfterUpdateFieldEvent
{
public:
    virtual ~IVelaAfterUpdateFieldEvent() = default;
    /// Fired by a write that changed the field's value or its formula.
    virtual void onAfterUpdateField(VelaField& field, bool formulaChanged) = 0;
};

/// A before-delete handler that never cancels.
class VelaBeforeDeleteRecordImpl : public IVelaBeforeDeleteRecordEvent
{
public:
    void onBeforeDeleteRecord(VelaRecord& record, bool&) final { doBeforeDeleteRecord(record); }
    virtual void doBeforeDeleteRecord(VelaRecord& record) = 0;
};

class VelaAfterInsertRecordImpl : public IVelaAfterInsertRecordEvent
{
public:
    void onAfterInsertRecord(VelaRecord& record) final { afterInsertRecord(record); }
    virtual void afterInsertRecord(VelaRecord& record) = 0;
};

class VelaAfterDeleteRecordImpl : public IVelaAfterDeleteRecordEvent
{
public:
    void onAfterDeleteRecord(VelaRecord& record) final { afterDeleteRecord(record); }
    virtual void afterDeleteRecord(VelaRecord& record) = 0;
};

class VelaAfterUpdateFieldImpl : public IVelaAfterUpdateFieldEvent
{
public:
    void onAfterUpdateField(VelaField& field, bool formulaChanged) final { afterUpdateField(field, formulaChanged); }
    virtual void afterUpdateField(VelaField& field, bool formulaChanged) = 0;
};

namespace vela {
template <typename Event>
struct EventListData;
}

/// The handlers of one event, called in order. They are not owned: detach a handler before it is destroyed.
/// A handler may detach itself or others while it is being fired.
template <typename Event>
class VelaEventList : public VelaHandle<vela::EventListData<Event>>
{
public:
    using VelaHandle<vela::EventListData<Event>>::VelaHandle;

    /// A handler that is already there stays there once.
    void attach(Event* handler, bool inFront = false) const;
    void detach(Event* handler) const;
    bool contains(Event* handler) const;
    int count() const;
};
