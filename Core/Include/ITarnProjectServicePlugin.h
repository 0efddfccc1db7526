#pragma once

// The questions that an audit project service asks its plug-in. A region answers them with a plug-in for the project
// service (see INimbBizServiveRegionPluginFacade) that implements the interfaces it cares about.

#include "IQuillServicePlugin.h"

class IQuillBidDataProvider;
class IQuillJobDataProvider;

class ITarnProjectServicePlugin : public virtual IQuillProjectServicePlugin
{
public:
    /// Whether a deleted row keeps an approved value that it would otherwise lose. `need` comes as false.
    virtual void isNeedCacheField(const QString& table, const QString& field, bool& need) = 0;
};

class ITarnBidProjectServicePlugin : public virtual ITarnProjectServicePlugin
{};

class ITarnYSBidProjectServicePlugin : public virtual ITarnBidProjectServicePlugin
{
public:
    /// `name` is relative to the audit product's folder.
    virtual void adjustBuildingEditorTemplate(QString& name) = 0;
    /// `deleted` is the plug-in's own copy of the delete cache as it was before the restore.
    virtual void doAfterRestoreDeletedRecords(VelaModel deleted) = 0;
    /// True when the plug-in has written the submitted side's file of a new editor unit itself.
    virtual bool createSSEditBuildingEditor(VelaRecord editorNode, IQuillBidDataProvider* provider, const QString& file,
                                            IQuillJobDataProvider* prices) = 0;
};

class ITarnJobProjectServicePlugin : public virtual ITarnProjectServicePlugin
{
public:
    /// Inside the restore's transaction, for each business row that has come back.
    virtual void doAfterRestoreDeletedRecord(VelaRecord record) = 0;
};

class ITarnYSJobProjectServicePlugin : public virtual ITarnJobProjectServicePlugin
{};

class ITarnJSBidProjectServicePlugin : public virtual ITarnBidProjectServicePlugin
{};

class ITarnJSHTNJobProjectServicePlugin : public virtual ITarnJobProjectServicePlugin
{};

class ITarnJSHTWJobProjectServicePlugin : public virtual ITarnJobProjectServicePlugin
{};

class ITarnBEBidProjectServicePlugin : public virtual ITarnYSBidProjectServicePlugin
{};

class ITarnBEJobProjectServicePlugin : public virtual ITarnYSJobProjectServicePlugin
{};
