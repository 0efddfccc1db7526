#include "TarnJSBidSyncUtils.h"

#include "QuillBidSyncUtils.h"
#include "QuillRowUtils.h"
#include "TarnAuditingDBUtils.h"
#include "TarnBidSyncUtils.h"

namespace {

QStringList namesIn(const QString& list)
{
    return list.split(u',', Qt::SkipEmptyParts);
}

/// A field that either table lacks is left out.
VelaCopyPlan planCopy(const VelaTable& target, const VelaTable& source, const QStringList& fields)
{
    VelaCopyPlan plan;
    for (const QString& field : fields) {
        if (target.hasField(field) && source.hasField(field))
            plan.push_back({target.schema().indexOf(field), source.schema().indexOf(field)});
    }
    return plan;
}

/// The bid's copies of one unit's resources.
class BidCopies
{
public:
    BidCopies(VelaModel bid, const VelaModel& unit, int nodeID, const QString& fields, const QString& auditFields,
              bool withinContract)
        : m_bid(std::move(bid)), m_nodeID(nodeID)
    {
        const VelaTable copies = businessTable(m_bid, ptnResource);
        const VelaTable auditRows = auditingTable(unit, ptnResource);
        m_fields = planCopy(copies, businessTable(unit, ptnResource), namesIn(fields));
        m_auditFields = planCopy(copies, auditRows,
                                 namesIn(auditFields) +
                                     (withinContract ? TarnAuditingDBHTUtils::getHTFields(auditRows) : QStringList()));
    }

    VelaRecord find(const VelaRecord& resource) const
    {
        return QuillBidResUtils::findBidResource(m_bid, m_nodeID, resource.id());
    }

    void update(const VelaRecord& resource) const
    {
        VelaRecord copy = find(resource);
        // Being audited out, or brought back, changes a row as a whole.
        if (!copy || isAuditedOut(copy) != isAuditedOut(resource)) {
            QuillBidResUtils::syncResourceToBid(m_bid, resource, m_nodeID);
            copy = find(resource);
        }
        if (!copy)
            return;
        copy.copyFrom(resource, m_fields);
        if (const VelaRecord auditRow =
                TarnAuditingDBUtils::getAudiRecByBusRec(resource, TarnAuditingDBUtils::kFindOnly))
            copy.copyFrom(auditRow, m_auditFields);
    }

private:
    VelaModel m_bid;
    int m_nodeID;
    VelaCopyPlan m_fields;
    VelaCopyPlan m_auditFields;
};

} // namespace

bool TarnJSBidSyncUtils::isCanSyncJobResourceToBid(const VelaRecord& resource)
{
    return resource && !TarnResourceUtils::isEmptyRecord(resource);
}

void TarnJSBidSyncUtils::syncJobResourceToBid(const VelaModel& bid, const VelaRecord& resource, int nodeID,
                                              const QString& fields, const QString& auditFields)
{
    BidCopies(bid, resource.model(), nodeID, fields, auditFields, TarnJSBidSyncUtils::kWithoutContractValues)
        .update(resource);
}

void TarnJSBidSyncUtils::syncJobResourceToBidAfterUpdate(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                                         const VelaField& field, bool withinContract,
                                                         const QString& fields, const QString& auditFields,
                                                         bool addIfMissing)
{
    syncJobResourceToBidAfterUpdate(bid, unit, nodeID, field.record(), withinContract,
                                    field.fieldName() + u',' + fields, auditFields, addIfMissing);
}

void TarnJSBidSyncUtils::syncJobResourceToBidAfterUpdate(const VelaModel& bid, const VelaModel& unit, int nodeID,
                                                         const VelaRecord& resource, bool withinContract,
                                                         const QString& fields, const QString& auditFields,
                                                         bool addIfMissing)
{
    const BidCopies copies(bid, unit, nodeID, fields, auditFields, withinContract);
    if (addIfMissing || copies.find(resource))
        copies.update(resource);
}

void TarnJSBidSyncUtils::syncJobResourceToBidAfterDelete(const VelaModel& bid, const VelaModel&, int nodeID,
                                                         const VelaRecord& resource, bool, const QString&,
                                                         const QString&)
{
    if (const VelaRecord copy = QuillBidResUtils::findBidResource(bid, nodeID, resource.id()))
        copy.Delete();
}

void TarnJSBidSyncUtils::syncTarnJSModelResTblToBid(const VelaRecord& node, const VelaModel& unit,
                                                    const QString& fields, const QString& auditFields,
                                                    bool withinContract)
{
    QuillBidResUtils::removeOrphanedCopies(node.model(), unit, node.id());
    const BidCopies copies(node.model(), unit, node.id(), fields, auditFields, withinContract);
    for (const VelaRecord& resource : businessTable(unit, ptnResource).records()) {
        if (isCanSyncJobResourceToBid(resource))
            copies.update(resource);
    }
}

void TarnJSBidSyncUtils::syncJobModelResHTToBid(const VelaRecord& node, const VelaModel& unit)
{
    if (TarnAuditingDBHTUtils::getjobJSHTType(unit) == kWithinContract)
        TarnBidSyncUtils::syncResourcesToBid(node, unit);
}
