#pragma once

#include "ITarnJSService.h"
#include "QuillBidSyncUtils.h"
#include "ServiceFixture.h"
#include "TarnJSServiceFacade.h"

/// The settlement samples have the units 2 and 3 in building 1, within the contract, and unit 5 in building 4, outside
/// it.
class SettlementFixture : public ServiceFixture
{
protected:
    static constexpr int kWithin = 2;
    static constexpr int kOutside = 5;

    static QString settlement(const QJsonObject& description) { return packed(description, "plain.jorv6"); }
    OpenAudit sampleAudit() { return {module, settlement(sample("settlement-submitted"))}; }

    static void inCommand(IQuillProjectService& project, const std::function<void()>& edit)
    {
        QuillCommandScope command(&project, "Edit");
        edit();
        command.commit();
    }

    static VelaRecord bidCopy(const OpenAudit& audit, int nodeID, int resID)
    {
        return QuillBidResUtils::findBidResource(audit.bid().getProjModel(), nodeID, resID);
    }

    /// Of the nodes in table order, then of the rows of the bid's summary.
    static QString contractAmounts(const VelaModel& bid)
    {
        QStringList amounts;
        for (const QString& table : {ptnBidNode, ptnSummary}) {
            for (const VelaRecord& row : businessTable(bid, table).records())
                amounts << QString::number(row.asFloat(pfnJS_ContractAmount), 'g', 17);
            amounts << "/";
        }
        return amounts.join(' ').chopped(2);
    }

    TarnJSServiceFacade module{&context, &plugins};
};
