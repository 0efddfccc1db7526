/*
 * Fits a framework bid reader, given as Base, to audit projects by passing its hooks on to one
 * shared TarnBidReadSteps. Callers put the project name, extra text and transfer data into that
 * object before a read; the hooks and the derived module's own read then work on the same state.
 * The derived class supplies the product type.
 */
#pragma once

#include "ITarnProjectReader.h"
#include "TarnBidReadSteps.h"

/// A framework bid reader with the hooks that all audit modules fill alike. It borrows all that it is made with; the
/// hook host may be null.
template <typename Base>
class TarnAuditBidProjectReader : public Base, public virtual ITarnBidProjectReader
{
public:
    TarnAuditBidProjectReader(IQuillServiceFacade* facade, ITarnNewJobService* hookHost, IQuillContextService* context,
                              NimbPluginFacades* pluginFacades)
        : Base(context, pluginFacades), m_steps(*this, facade, hookHost)
    {}

    void setProjectName(const QString& name) override { m_steps.projectName = name; }
    void setExtraText(const QString& text) override { m_steps.extraText = text; }
    void setTransData(TarnTransData transData) override { m_steps.transData = transData; }

protected:
    // The source is dereferenced unchecked, so it must not be null.
    void copyToTempDataProvider(IQuillBidDataProvider* source) override { m_steps.copyToTempDataProvider(*source); }
    ITarnProgressForm* getTarnProgressObject() override { return m_steps.progress.form(); }

    QuillUpdateServiceMgr* creatUpdateServiceMgr(IQuillContextService* context, NimbPluginFacades* pluginFacades,
                                                 IQuillDataProvider* provider) override
    {
        return Base::creatUpdateServiceMgr(context, m_steps.plainPluginFacades(pluginFacades), provider);
    }

    void syncTarnModelToBid(VelaRecord node, VelaModel unit) override
    {
        TarnBidReadSteps::syncTarnModelToBid(node, unit, getProductType());
    }

    void removeEditorFolderEntries(QStringList& files) override { TarnBidReadSteps::removeEditorFolderEntries(files); }

    virtual TarnProductType getProductType() const = 0;

    // Holds a reference back to this reader, so a copied or moved reader would still have steps
    // that work on the first one.
    TarnBidReadSteps m_steps;
};
