#pragma once

#include "IJorvProjectService.h"

/// Carries each change of a unit's contract-total row to its node, the nodes above it and the bid's summary.
class TarnJSHTNSyncHTTrigger : public VelaAfterUpdateFieldImpl,
                               public VelaAfterInsertRecordImpl,
                               public VelaAfterDeleteRecordImpl
{
public:
    explicit TarnJSHTNSyncHTTrigger(IJorvJobProjectService* job) : m_job(job) {}
    Q_DISABLE_COPY_MOVE(TarnJSHTNSyncHTTrigger)

    void attach();
    void detach();

    void afterUpdateField(VelaField& field, bool formulaChanged) override;
    void afterInsertRecord(VelaRecord& record) override;
    void afterDeleteRecord(VelaRecord& record) override;

private:
    void carry(const VelaRecord& row, double amount) const;

    IJorvJobProjectService* const m_job;
};
