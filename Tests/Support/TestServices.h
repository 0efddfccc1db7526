#pragma once

// Audit projects open in a module's services, as a host would hold them.

#include "IQuillDataProvider.h"
#include "IQuillServiceFacade.h"
#include "ITarnService.h"
#include "TestProjects.h"

/// The facade must outlive it. A plain file, or a pair, is made into an audit on the way.
class OpenAudit
{
public:
    OpenAudit(IQuillServiceFacade& facade, const QString& file, const QString& password = {});
    OpenAudit(IQuillServiceFacade& facade, const QPair<QString, QString>& submittedAndApproved);

    IQuillService& service() const { return *m_service; }
    ITarnProjectService& project() const;
    VelaTable table(const QString& name) const { return businessTable(project().getProjModel(), name); }
    /// A new file with the project as it stands.
    QString saved() const;

    // Of a construction project.
    ITarnBidProjectService& bid() const { return dynamic_cast<ITarnBidProjectService&>(project()); }
    VelaRecord node(int id) const { return table(ptnBidNode).findByID(id); }
    IQuillJobService* job(int nodeID) const { return bid().openJob(nodeID); }
    ITarnJobProjectService& unit(int nodeID) const;

private:
    void open(IQuillServiceFacade& facade, const QStringList& files, const QString& password);

    std::unique_ptr<IQuillService> m_service;
};

/// One line for each row, with the listed fields between bars.
QStringList rowsOf(const VelaTable& table, const QStringList& fields);

/// Every twin of the business rows that have a submitted side, with their IDs and in their order, and every value of
/// their audit rows but the contract values: what no deletion may change.
QStringList submittedSideOf(const VelaModel& model);

/// Approved and submitted, in cents.
using Totals = QPair<qint64, qint64>;
Totals totalsOf(const VelaModel& unit);
Totals totalsOf(const VelaRecord& nodeOrItem);
