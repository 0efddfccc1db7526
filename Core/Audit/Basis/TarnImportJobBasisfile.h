#pragma once

#include "IQuillService.h"

class TarnImportJobBasisfile
{
public:
    /// Copies the basis documents of a unit from its model-file folder into a bid's, as documents of `node`. One whose
    /// name the bid has for another content gets a number. `sourceNodeID` is the unit's node in the project that it
    /// comes from; with kNoSourceNode the unit is asked.
    static void execImportJobBasisfile(const QString& bidFolder, const QString& jobFolder, IQuillJobService* job,
                                       const VelaRecord& node, int sourceNodeID);
};
