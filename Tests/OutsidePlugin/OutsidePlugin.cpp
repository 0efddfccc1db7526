// A plug-in library as a third party would write it: built on the layer's interfaces alone, and loaded at run time.

#include "ITarnContextService.h"
#include "ITarnNewJobService.h"

namespace {

/// Signs every unit on the worker thread that builds it, and keeps a diary of what happens on the main thread.
class Signer : public INimbServicePlugin, ITarnAfterBuildJobModelPlugin, ITarnAfterBuildBidModelPlugin
{
public:
    Signer(ITarnNewJobService& hookHost, QStringList& diary) : m_hookHost(hookHost), m_diary(diary) {}
    ~Signer() override { m_diary << "deleted"; }

    void load() override
    {
        m_hookHost.getAfterBuildJobModelPlugins()->append(this);
        m_hookHost.getAfterCopyBidModelPlugins()->append(this);
        m_diary << "loaded";
    }
    void unload() override { m_diary << "unloaded"; }

private:
    void onAfterBuildJobModel(VelaRecord node, VelaModel, VelaModel newModel, TarnProductType) override
    {
        optionsOf(newModel).setAsString(pfnJobTplName, "signed " + node.asString(pfnNodeName));
    }
    void onAfterBuildBidModel(VelaModel&, VelaModel&, TarnProductType) override { m_diary << "bid copied"; }

    ITarnNewJobService& m_hookHost;
    QStringList& m_diary;
};

class Facade : public ITarnServicePluginFacade
{
public:
    explicit Facade(QStringList& diary) : m_diary(diary) {}

    INimbServicePlugin* createServicePlugin(INimbService* service, INimbService*) override
    {
        auto* hookHost = dynamic_cast<ITarnNewJobService*>(service);
        return hookHost ? new Signer(*hookHost, m_diary) : nullptr;
    }

private:
    QStringList& m_diary;
};

} // namespace

extern "C" Q_DECL_EXPORT INimbServicePluginFacade* createPluginFacade(QStringList& diary)
{
    return new Facade(diary);
}
