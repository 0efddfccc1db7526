/*
 * Works on the ordered list of handlers behind an event handle, under that list's lock. An empty
 * handle reads as an empty list, and detaching from it does nothing.
 */
#include "VelaEvents.h"

#include "Handles.h"

using namespace vela;

template <typename Event>
void VelaEventList<Event>::attach(Event* handler, bool inFront) const
{
    const Locked list(this->d);
    auto& handlers = list->handlers;
    if (!handler)
        failEmptyHandle("handler");
    if (std::ranges::count(handlers, handler) == 0)
        handlers.insert(inFront ? handlers.begin() : handlers.end(), handler);
}

template <typename Event>
void VelaEventList<Event>::detach(Event* handler) const
{
    if (this->d)
        std::erase(Locked(this->d)->handlers, handler);
}

template <typename Event>
bool VelaEventList<Event>::contains(Event* handler) const
{
    return this->d && std::ranges::count(Locked(this->d)->handlers, handler) > 0;
}

template <typename Event>
int VelaEventList<Event>::count() const
{
    return this->d ? static_cast<int>(Locked(this->d)->handlers.size()) : 0;
}

// The member templates are defined here and not in the header, so another event type needs its own
// line or its calls fail to link.
template class VelaEventList<IVelaAfterDeleteRecordEvent>;
template class VelaEventList<IVelaAfterInsertRecordEvent>;
template class VelaEventList<IVelaAfterUpdateFieldEvent>;
template class VelaEventList<IVelaBeforeDeleteRecordEvent>;
