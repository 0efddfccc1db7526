#pragma once

#include "INimbService.h"
#include "IQuillDataProvider.h"

#include <functional>

class IQuillClassificationConfig;
class IQuillProgressForm;
class IQuillRegionConfigs;
class QMutex;

enum class QuillUpdateType { OldGeneration = 1, CurrentGeneration = 4 };

/// Which model an upgrade step is about.
enum class QuillUpdateKind { Unit = 1, Bid = 2, BidEditor = 5, BuildingEditor = 6 };

/// Of the model file of a node.
inline QuillUpdateKind updateKindOf(NodeType type)
{
    if (type == NodeType::BidEditor)
        return QuillUpdateKind::BidEditor;
    return type == NodeType::BuildingEditor ? QuillUpdateKind::BuildingEditor : QuillUpdateKind::Unit;
}

/// Values of `BidType`.
enum class QuillBidType { Bill = 1, Norm = 5 };

class IQuillUpdateProgressPlugin
{
public:
    virtual ~IQuillUpdateProgressPlugin() = default;
    virtual void doBeginProgress(const QString& title) = 0;
    virtual void doUpdateProgress(const QString& text, int percentage) = 0;
    virtual void doEndProgress() = 0;
};

class IQuillBeforeServiceUpdatePlugin
{
public:
    virtual ~IQuillBeforeServiceUpdatePlugin() = default;
    /// May repair the old model before anything is taken from it.
    virtual void doBeforeUpdate(VelaModel model, QuillUpdateKind kind) = 0;
};

class IQuillQueryCanUpdateBidPlugin
{
public:
    virtual ~IQuillQueryCanUpdateBidPlugin() = default;
    /// False refuses the upgrade of a plain bid with `message`.
    virtual bool canUpdateBid(IQuillBidDataProvider* provider, QString& message) = 0;
};

/// Follows the conversion of models; a plug-in overrides the moments that it cares about.
class IQuillUpdateStepPlugin
{
public:
    virtual ~IQuillUpdateStepPlugin() = default;
    virtual void beforeUpdate(IQuillDataProvider*, VelaModel /*oldModel*/, VelaModel /*newModel*/, QuillUpdateKind) {}
    virtual void afterUpdate(VelaModel /*oldModel*/, VelaModel /*newModel*/, QuillUpdateKind) {}
    virtual void beforeBidUpdate(IQuillRegionConfigs*, IQuillClassificationConfig*, IQuillBidDataProvider*,
                                 QuillBidType)
    {}
    virtual void afterBidUpdate(IQuillBidDataProvider*, VelaModel /*newBid*/, QuillBidType, VelaModel /*oldBid*/) {}
};

/// Told of each unit of a plain bid that has been carried into the current templates; `node` is its row in the new bid.
using QuillAfterJobUpdateEvent = std::function<void(const VelaRecord& node, const VelaModel& unit)>;

/// One upgrade of one project. Old models that were not set are loaded from the provider. Every pointer that it is
/// given, and every plug-in on its lists, is borrowed.
class IQuillUpdateService : public INimbService
{
public:
    /// Offers the service to the host's plug-in libraries; a second call does nothing.
    virtual void loadPlugins() = 0;

    virtual void setUpdateType(QuillUpdateType type) = 0;
    virtual QuillUpdateType getUpdateType() const = 0;

    virtual void setOldProjModel(VelaModel model) = 0;
    virtual VelaModel getOldProjModel() const = 0;
    virtual void setNewProjModel(VelaModel model) = 0;
    virtual VelaModel getNewProjModel() const = 0;
    virtual void setOldFuncDataModel(VelaModel model) = 0;
    virtual VelaModel getOldFuncDataModel() const = 0;
    virtual void setNewFuncDataModel(VelaModel model) = 0;
    virtual VelaModel getNewFuncDataModel() const = 0;
    virtual void setNewConfigModel(VelaModel model) = 0;
    virtual VelaModel getNewConfigModel() const = 0;

    virtual void setPopupProgressForm(IQuillProgressForm* form) = 0;
    /// Warnings are appended to the list.
    virtual void setUpdateErrMsgs(QStringList* messages) = 0;
    virtual void setBidType(QuillBidType type) = 0;

    /// Which node is being upgraded, for plug-ins to ask.
    virtual void setJobID(int nodeID) = 0;
    virtual int getJobID() const = 0;
    virtual void setBidNodeType(NodeType type) = 0;
    virtual void setBidNodeTypeByUpdateType(QuillUpdateKind kind) = 0;
    virtual NodeType getBidNodeType() const = 0;

    virtual void setBeforeServiceUpdatePlugin(IQuillBeforeServiceUpdatePlugin* plugin) = 0;
    virtual IQuillBeforeServiceUpdatePlugin* getBeforeServiceUpdatePlugin() const = 0;
    virtual NimbVector<IQuillQueryCanUpdateBidPlugin*>* getQueryCanUpdateBidPluginContainer() = 0;
    virtual NimbVector<IQuillUpdateStepPlugin*>* getUpdateStepPluginContainer() = 0;
    virtual void setOnAfterJobUpdate(QuillAfterJobUpdateEvent event) = 0;

    /// A service does one of the two. They save what they change, and say whether there was anything.
    virtual bool updateBid() { return false; }
    /// `mutex` guards what the units of a bid share; null outside worker threads.
    virtual bool updateJob(QuillUpdateKind /*kind*/, QMutex* /*mutex*/, QString& /*message*/) { return false; }
};

/// Brings one model up to date in fixed steps.
class IQuillUpdateModelHandler
{
public:
    virtual ~IQuillUpdateModelHandler() = default;

    /// prepare(); then keepOldModel() when isUpToDate(), else beforeUpdate(), updateModel() and afterUpdate(); then
    /// finish(). Returns what updateModel() did, and false when it was not needed.
    virtual bool execute() = 0;
    virtual void prepare() = 0;
    virtual bool isUpToDate() = 0;
    virtual void keepOldModel() = 0;
    virtual bool updateModel() = 0;
    virtual void beforeUpdate() = 0;
    virtual void afterUpdate() = 0;
    virtual void finish() = 0;
    virtual VelaModel getOldModel() const = 0;
    virtual VelaModel getNewModel() const = 0;
};
