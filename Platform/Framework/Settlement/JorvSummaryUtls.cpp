#include "JorvSummaryUtls.h"

#include "QuillTypes.h"
#include "QuillVelaUtils.h"

void JorvSummaryUtls::importGrossRateTypeDict(const QString& path, const VelaModel& unit)
{
    const VelaTable types = businessTable(unit, ptnGrossRateTypeDict);
    if (!types)
        return;
    VelaRecordList missing =
        businessTable(QuillShareVelaUtils::loadIfExists(path, kLoadSource), ptnGrossRateTypeDict).records();
    std::erase_if(missing, [&](const VelaRecord& type) { return static_cast<bool>(types.findByID(type.id())); });
    types.appendFrom(missing);
}
