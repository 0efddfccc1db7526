#pragma once

#include "TarnTypes.h"

/// Lets the material details of a norm that is replaced keep their change remarks as audited-out rows, which the
/// delete cache by itself would not. Main thread only.
class TarnConvStorage
{
public:
    /// Notes the rows' remarks under a key, in place of what it held.
    static void execStoreLMMInfo(const VelaRecordList& details, const QString& key);
    /// Writes them to the cached details of `norm`, and forgets the key.
    static void execResumeLMMInfo(const VelaModel& cache, const VelaRecord& norm, const QString& key);
};

class TarnLMMDetailUtils
{
public:
    /// Makes `model` a new one with the fields, but none of the rows, of the unit's material details and resources.
    static void initLMMDetailTmpModel(VelaModel& model, const VelaModel& unit);
};
