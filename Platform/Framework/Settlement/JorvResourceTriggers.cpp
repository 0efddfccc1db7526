#include "JorvResourceTriggers.h"

void JorvResourceTrigger::carry(const VelaRecord& changed, const Sync& sync) const
{
    if (const VelaModel unit = changed.model(); unit.doCommandMode() == VelaCommandMode::None)
        m_job->editBid([&](const VelaRecord& node) { sync(node.model(), unit, node.id()); });
}

void JorvResourceServiceAfterResFieldUpdate::afterUpdateField(VelaField& field, bool)
{
    if (field && canSyncToBid(field.record()))
        carry(field.record(), [&](auto& bid, auto& unit, int nodeID) { doSyncToBid(bid, unit, nodeID, field); });
}

void JorvHTWResourceServiceAfterInsertResRecord::afterInsertRecord(VelaRecord& record)
{
    if (canSyncToBid(record))
        carry(record, [&](auto& bid, auto& unit, int nodeID) { doSyncToBid(bid, unit, record, nodeID); });
}

void JorvHTWResourceServiceAfterDeleteResRecord::afterDeleteRecord(VelaRecord& record)
{
    carry(record, [&](auto& bid, auto& unit, int nodeID) { doSyncToBid(bid, unit, nodeID, record); });
}

void QuillResOSMQuantityAfterFieldUpdate::afterUpdateField(VelaField& field, bool)
{
    const VelaRecord& resource = field.record();
    const QVariant used = valueIfPresent(resource, pfnQuantity);
    if (m_job->getProjModel().doCommandMode() != VelaCommandMode::None || !used.isValid() || used.toDouble() < 0)
        return;
    if (valueIfPresent(resource, pfnOSMQuantity).toDouble() > used.toDouble())
        resource.setValue(pfnOSMQuantity, used);
}
