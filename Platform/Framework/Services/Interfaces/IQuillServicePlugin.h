#pragma once

// The ways in which outside plug-ins take part in an open project. No list owns its plug-ins.

#include "INimbService.h"
#include "QuillTypes.h"

/// Marks the plug-in library of the project's region, which is asked for a plug-in by each project service and by each
/// of the smaller services. The host's other libraries are asked by the bid and job services only.
class INimbBizServiveRegionPluginFacade : public INimbServicePluginFacade
{};

/// Hears of the commands that a project service brackets.
class IQuillCommandPlugin
{
public:
    virtual ~IQuillCommandPlugin() = default;
    virtual void onBeforeExecute(const QString& command) = 0;
    virtual void onAfterExecute(const QString& command) = 0;
};

/// What a plug-in of a bid or job service finds when it converts that service.
class IQuillServicePluginFunction
{
public:
    virtual ~IQuillServicePluginFunction() = default;
    virtual NimbVector<IQuillCommandPlugin*>* getCommandPlugins() = 0;
};

class IQuillAfterOpenModelPlugin
{
public:
    virtual ~IQuillAfterOpenModelPlugin() = default;
    virtual void onAfterOpenModel() = 0;
};

class IQuillAfterChangePlugin
{
public:
    virtual ~IQuillAfterChangePlugin() = default;
    /// An outermost command that changed the model is over, or was undone or redone.
    virtual void onAfterChange() = 0;
};

class IQuillProjectServicePlugin
{
public:
    virtual ~IQuillProjectServicePlugin() = default;
};

class IQuillBidProjectServicePlugin : public virtual IQuillProjectServicePlugin
{
public:
    /// Empty when the product's own template will do.
    virtual QString getPreviewTemplate(NodeType type) = 0;
};

class IQuillPreviewServicePlugin
{
public:
    virtual ~IQuillPreviewServicePlugin() = default;
    /// Whether the preview of a node of type `previewed` lists nodes of type `listed`.
    virtual bool checkNodeType(NodeType listed, NodeType previewed) = 0;
};
