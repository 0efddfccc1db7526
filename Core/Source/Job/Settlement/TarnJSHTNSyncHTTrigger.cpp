/*
 * Passes a change of the contract-total row in a unit's summary table on to the unit's node in the
 * bid. attach() registers this one object for three events on that table: an update of the
 * contract amount field, an insert and a delete. Each handler works out the amount that now holds
 * and hands it to carry(), which filters the row and edits the bid. detach() takes back the same
 * three registrations.
 */
#include "TarnJSHTNSyncHTTrigger.h"

#include "JorvContractUtils.h"
#include "QuillShareTriggerUtils.h"

void TarnJSHTNSyncHTTrigger::attach()
{
    const VelaModel unit = m_job->getProjModel();
    QuillShareTriggerUtils::attachAfterFieldUpdate(unit, dbnBusinessDB, ptnSummary, pfnJS_ContractAmount, this);
    QuillShareTriggerUtils::attachAfterInsertRecord(unit, dbnBusinessDB, ptnSummary, this);
    QuillShareTriggerUtils::attachAfterDeleteRecord(unit, dbnBusinessDB, ptnSummary, this);
}

void TarnJSHTNSyncHTTrigger::detach()
{
    const VelaModel unit = m_job->getProjModel();
    QuillShareTriggerUtils::detachAfterFieldUpdate(unit, dbnBusinessDB, ptnSummary, pfnJS_ContractAmount, this);
    QuillShareTriggerUtils::detachAfterInsertRecord(unit, dbnBusinessDB, ptnSummary, this);
    QuillShareTriggerUtils::detachAfterDeleteRecord(unit, dbnBusinessDB, ptnSummary, this);
}

void TarnJSHTNSyncHTTrigger::afterUpdateField(VelaField& field, bool)
{
    if (field)
        carry(field.record(), field.asFloat());
}

// A summary table without the amount field counts as 0 here. A total row inserted with 1200 puts
// 1200 on the node, and deleting it puts 0 there.
void TarnJSHTNSyncHTTrigger::afterInsertRecord(VelaRecord& record)
{
    carry(record, valueIfPresent(record, pfnJS_ContractAmount).toDouble());
}

void TarnJSHTNSyncHTTrigger::afterDeleteRecord(VelaRecord& record)
{
    carry(record, 0);
}

void TarnJSHTNSyncHTTrigger::carry(const VelaRecord& row, double amount) const
{
    // setContractAmount, which the unit-to-bid sync shares, goes on to roll the amounts up the tree
    // (rollUpContractAmount) and into the bid's summary (refreshSummaryContractAmount).
    if (JorvContractUtils::isContractTotalRow(row) && row.model().doCommandMode() == VelaCommandMode::None)
        m_job->editBid([&](const VelaRecord& node) { JorvContractUtils::setContractAmount(node, amount); });
}
