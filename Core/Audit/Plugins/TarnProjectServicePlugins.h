/*
 * Builds a bid branch and a job branch of plug-ins on one common base, which forwards the
 * field-cache question. The classes that override methods pass them to the region's plug-in, while
 * those with only inherited constructors add an interface and take their behaviour from the base
 * class.
 */
#pragma once

// The project services' own plug-ins. They change nothing unless the region's plug-in does.

#include "ITarnProjectServicePlugin.h"
#include "QuillRegionPlugin.h"

// Interfaces are virtual bases here and further down, so one that is reached by several virtual
// paths exists once in the object, and a single override serves them.
class TarnProjectServicePlugin : public QuillProjectServicePlugin, public virtual ITarnProjectServicePlugin
{
public:
    using QuillProjectServicePlugin::QuillProjectServicePlugin;

    // `need` goes in with the caller's answer, which stands unless the region's plug-in changes
    // it.
    void isNeedCacheField(const QString& table, const QString& field, bool& need) override;
};

class TarnBidProjectServicePlugin : public TarnProjectServicePlugin,
                                    public virtual IQuillBidProjectServicePlugin,
                                    public virtual ITarnBidProjectServicePlugin
{
public:
    using TarnProjectServicePlugin::TarnProjectServicePlugin;

    QString getPreviewTemplate(NodeType type) override;
};

class TarnYSBidProjectServicePlugin : public TarnBidProjectServicePlugin, public virtual ITarnYSBidProjectServicePlugin
{
public:
    using TarnBidProjectServicePlugin::TarnBidProjectServicePlugin;

    // `name` is changed in place; the caller's template stays when the region has no say.
    void adjustBuildingEditorTemplate(QString& name) override;
    void doAfterRestoreDeletedRecords(VelaModel deleted) override;
    bool createSSEditBuildingEditor(VelaRecord editorNode, IQuillBidDataProvider* provider, const QString& file,
                                    IQuillJobDataProvider* prices) override;
};

class TarnJobProjectServicePlugin : public TarnProjectServicePlugin, public virtual ITarnJobProjectServicePlugin
{
public:
    using TarnProjectServicePlugin::TarnProjectServicePlugin;

    void doAfterRestoreDeletedRecord(VelaRecord record) override;
};

// With no override of its own, it still forwards restored records through the job class.
class TarnYSJobProjectServicePlugin : public TarnJobProjectServicePlugin, public virtual ITarnYSJobProjectServicePlugin
{
public:
    using TarnJobProjectServicePlugin::TarnJobProjectServicePlugin;
};

class TarnJSBidProjectServicePlugin : public TarnBidProjectServicePlugin, public virtual ITarnJSBidProjectServicePlugin
{
public:
    using TarnBidProjectServicePlugin::TarnBidProjectServicePlugin;
};

class TarnJSHTNJobProjectServicePlugin : public TarnJobProjectServicePlugin,
                                         public virtual ITarnJSHTNJobProjectServicePlugin
{
public:
    using TarnJobProjectServicePlugin::TarnJobProjectServicePlugin;
};

class TarnJSHTWJobProjectServicePlugin : public TarnJobProjectServicePlugin,
                                         public virtual ITarnJSHTWJobProjectServicePlugin
{
public:
    using TarnJobProjectServicePlugin::TarnJobProjectServicePlugin;
};

// Deriving from the `YS` class rather than the plain bid class brings the building editor and
// restore forwarding along.
class TarnBEBidProjectServicePlugin : public TarnYSBidProjectServicePlugin,
                                      public virtual ITarnBEBidProjectServicePlugin
{
public:
    using TarnYSBidProjectServicePlugin::TarnYSBidProjectServicePlugin;
};

// The restore forwarding arrives here from the job class by way of the `YS` one.
class TarnBEJobProjectServicePlugin : public TarnYSJobProjectServicePlugin,
                                      public virtual ITarnBEJobProjectServicePlugin
{
public:
    using TarnYSJobProjectServicePlugin::TarnYSJobProjectServicePlugin;
};
