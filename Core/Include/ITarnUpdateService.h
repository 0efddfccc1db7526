#pragma once

// The interfaces through which outside plug-ins take part in the upgrade of an audit project. Each unit of a bid has a
// service of its own, which loads and calls its plug-ins on a worker thread.

#include "IQuillUpdateService.h"
#include "TarnTypes.h"

/// A unit passes its node (empty when it stands alone), the upgraded model, its editor copy (empty when it has none)
/// and the model as it was before the upgrade. A bid passes its root node, the upgraded model, the old one and nothing.
class ITarnAfterUpdatePlugin
{
public:
    virtual ~ITarnAfterUpdatePlugin() = default;
    virtual void doAfterUpdate(IQuillDataProvider* provider, VelaRecord node, VelaModel upgraded, VelaModel editor,
                               VelaModel reference) = 0;
};

/// Called straight after a rebuild, with the arguments of ITarnAfterUpdatePlugin.
class ITarnAfterModelUpdatePlugin
{
public:
    virtual ~ITarnAfterModelUpdatePlugin() = default;
    virtual void doAfterModelUpdate(IQuillDataProvider* provider, VelaRecord node, VelaModel upgraded, VelaModel editor,
                                    VelaModel reference) = 0;
};

class ITarnSyncToBidPlugin
{
public:
    virtual ~ITarnSyncToBidPlugin() = default;
    /// May add, with commas, fields of the bid's editor unit that its node is to take: of its options and of its total
    /// row.
    virtual void doSyncToBid(IQuillBidDataProvider* provider, TarnProductType product, QString& optionFields,
                             QString& summaryFields) = 0;
};

class ITarnBeforeModelUpdatePlugin
{
public:
    virtual ~ITarnBeforeModelUpdatePlugin() = default;
    /// `node` is empty for a bid and for a stand-alone unit.
    virtual void doBeforeModelUpdate(IQuillDataProvider* provider, VelaRecord node, VelaModel oldModel,
                                     VelaModel reference) = 0;
};

class ITarnQueryCanUpdatePlugin
{
public:
    virtual ~ITarnQueryCanUpdatePlugin() = default;
    /// The first plug-in that leaves `ok` true ends the asking. When none does, the upgrade fails with `message`.
    virtual void queryCanUpdate(IQuillDataProvider* provider, bool& ok, QString& message) = 0;
};

/// The service owns the lists, not the plug-ins on them. They are not locked: fill them before the upgrade starts.
class ITarnUpdateService : public virtual IQuillUpdateService
{
public:
    virtual NimbVector<ITarnAfterModelUpdatePlugin*>* getAfterModelUpdatePlugins() = 0;
    virtual NimbVector<ITarnAfterUpdatePlugin*>* getAfterUpdatePlugins() = 0;
    /// Null for the service of a unit.
    virtual NimbVector<ITarnSyncToBidPlugin*>* getSyncToBidPlugins() { return nullptr; }
    virtual NimbVector<ITarnBeforeModelUpdatePlugin*>* getBeforeUpdatePlugins() = 0;
    virtual NimbVector<ITarnQueryCanUpdatePlugin*>* getQueryCanUpdatePlugins() = 0;
};
