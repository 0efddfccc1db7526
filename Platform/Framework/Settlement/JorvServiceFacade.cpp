#include "JorvServiceFacade.h"

#include "QuillTypes.h"

IQuillJobService* JorvServiceFacade::createJobService(VelaRecord jobNode, IQuillService* owner)
{
    if (jobNode && !jobNode.hasField(pfnJS_HTType))
        return createYSJobService(jobNode, owner);
    const bool withinContract = jobNode && jobNode.asInteger(pfnJS_HTType) == kWithinContract;
    return withinContract ? createHTNJobService(jobNode, owner) : createHTWJobService(jobNode, owner);
}
