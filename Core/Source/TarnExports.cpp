/*
 * Two free functions: one starts the data engine, the other returns a new service facade for the
 * given context on each call.
 */
#include "TarnExports.h"

#include "QuillServiceVelaEngineLoader.h"
#include "TarnServiceFacade.h"
#include "VelaModel.h"

namespace {

class TarnServiceVelaEngineLoader : public JorvServiceVelaEngineLoader
{
public:
    void initEngine(const QString& path) override
    {
        JorvServiceVelaEngineLoader::initEngine(path);
        // The inherited start runs first; both use the same path.
        vela::initEngine(path);
    }
};

} // namespace

void initEngine(const QString& path)
{
    TarnServiceVelaEngineLoader().initEngine(path);
}

ITarnServiceFacade* getTarnServiceFacade(IQuillContextService* context)
{
    return new TarnServiceFacade(context);
}
