#pragma once

#include "ITarnUpdateService.h"
#include "QuillBaseUpdateService.h"
#include "TarnUpgradeWarnings.h"

/// What every upgrade of an audit model works from. The pointers are borrowed, and the two lists may be null.
struct TarnUpdateInputs
{
    IQuillContextService* context;
    NimbPluginFacades* auditPluginFacades;
    NimbPluginFacades* plainPluginFacades; ///< for the upgrade of a generation-4 editor copy
    TarnProductType product;
    TarnTransData transData;
    VelaModel reference; ///< the model as it was before the upgrade
};

/// What the four upgrade services share: the plug-in lists and their firing.
class TarnBaseUpdateService : public QuillBaseUpdateService, public ITarnUpdateService
{
public:
    ~TarnBaseUpdateService() override { unloadPlugins(); }

    NimbVector<ITarnAfterModelUpdatePlugin*>* getAfterModelUpdatePlugins() override { return &m_afterModelUpdate; }
    NimbVector<ITarnAfterUpdatePlugin*>* getAfterUpdatePlugins() override { return &m_afterUpdate; }
    NimbVector<ITarnBeforeModelUpdatePlugin*>* getBeforeUpdatePlugins() override { return &m_beforeModelUpdate; }
    NimbVector<ITarnQueryCanUpdatePlugin*>* getQueryCanUpdatePlugins() override { return &m_canUpdate; }

    virtual void doBeforeModelUpdate(IQuillDataProvider* provider, const VelaRecord& node, const VelaModel& oldModel,
                                     const VelaModel& reference);
    virtual void queryCanUpdate(IQuillDataProvider* provider, bool& ok, QString& message);
    void fireAfterModelUpdatePlugins(IQuillDataProvider* provider, const VelaRecord& node, const VelaModel& upgraded,
                                     const VelaModel& editor, const VelaModel& reference);
    void fireAfterUpdatePlugins(IQuillDataProvider* provider, const VelaRecord& node, const VelaModel& upgraded,
                                const VelaModel& editor, const VelaModel& reference);
    /// Throws the refusal of the can-update plug-ins.
    void requireConsent(IQuillDataProvider* provider);

    const TarnUpdateInputs& inputs() const { return m_in; }

    /// Where the warnings go with the units that they are about; its texts are the update error list too. A caller
    /// that sets only that list gets the bare texts.
    void setUpgradeWarnings(TarnUpgradeWarnings* warnings)
    {
        m_upgradeWarnings = warnings;
        setUpdateErrMsgs(warnings ? warnings->texts() : nullptr);
    }

protected:
    explicit TarnBaseUpdateService(TarnUpdateInputs inputs);

    const TarnUpdateInputs m_in;
    TarnUpgradeWarnings* m_upgradeWarnings = nullptr;

private:
    NimbVector<ITarnAfterModelUpdatePlugin*> m_afterModelUpdate;
    NimbVector<ITarnAfterUpdatePlugin*> m_afterUpdate;
    NimbVector<ITarnBeforeModelUpdatePlugin*> m_beforeModelUpdate;
    NimbVector<ITarnQueryCanUpdatePlugin*> m_canUpdate;
};

/// Loads an old model that the caller of an upgrade has not handed over.
void loadIfEmpty(VelaModel& model, const QString& file);
