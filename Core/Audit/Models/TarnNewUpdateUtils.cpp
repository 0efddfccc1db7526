/*
 * Two independent steps on upgraded models: one replaces the new model's analysis reports with the
 * old model's, the other fills empty summary descriptions from the fee type dictionary.
 */
#include "TarnNewUpdateUtils.h"

#include "QuillVelaUtils.h"

void TarnNewUpdateUtils::dealAnalyseReport(const VelaModel& oldModel, const VelaModel& newModel)
{
    QuillVelaUtils::replaceRows(businessTable(newModel, ptnAnalyseReport), businessTable(oldModel, ptnAnalyseReport));
}

void TarnJSHTWdoSummaryJCData::execute(const VelaTable& summary)
{
    if (!summary || valueIfPresent(optionsOf(summary.model()), pfnJS_HTType).toInt() == kWithinContract)
        return;
    const VelaTable types = summary.database().findTable(ptnGrossRateTypeDict);
    for (const VelaRecord& row : summary.records()) {
        // A description that is already there stays, and a row without a fee type remains unnamed.
        if (row.isNull(pfnDescription) && !row.isNull(pfnGrossRateTypeID))
            row.setValue(pfnDescription,
                         valueIfPresent(types.findByID(row.asInteger(pfnGrossRateTypeID)), pfnDescription));
    }
}
