/*
 * Adds the audit's built-in information rows below the given title when the database has a project
 * information table.
 */
#include "TarnAnalyseUtils.h"

#include "TarnUtils.h"

void TarnAnalyseUtils::addSHInfo2ProjInfoForTarn4Update(const VelaDatabase& business, const QString&,
                                                        const VelaRecord& title)
{
    if (business.findTable(ptnProjectInfo))
        TarnUtils::addSHInfoRows(title);
}
