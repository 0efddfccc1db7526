#pragma once

#include "IQuillServiceFacade.h"

class IQuillContextService;

/// Reads and writes plain projects. The plain products' wizards and editors are not part of this platform, so it has
/// no services: a module that edits projects brings its own. The context and the plug-in list (which may be null) are
/// borrowed.
class QuillBaseServiceFacade : public virtual IQuillServiceFacade
{
public:
    QuillBaseServiceFacade(IQuillContextService* context, NimbPluginFacades* pluginFacades);

    IQuillNewBidWizardService* createNewBidWizardService(NimbPluginFacades* pluginFacades) override;
    IQuillNewJobWizardService* createNewJobWizardService(NimbPluginFacades* pluginFacades) override;
    IQuillJobService* createJobService(VelaRecord jobNode, IQuillService* owner) override;
    IQuillJobProjectReader* createJobProjectReader() override;
    IQuillJobProjectWriter* createJobProjectWriter() override;
    IQuillBidService* createBidService() override;
    IQuillBidProjectReader* createBidProjectReader() override;
    IQuillBidProjectWriter* createBidProjectWriter() override;
    IQuillJobDataProvider* createJobDataProvider(const QString& path, bool ownFolder, int jobID) override;
    IQuillBidDataProvider* createBidDataProvider() override;

protected:
    IQuillContextService* const m_context;
    NimbPluginFacades* const m_pluginFacades;
};

using BexoServiceFacade = QuillBaseServiceFacade; ///< the estimate product's

/// The budget product's facade.
class QuillServiceFacade : public QuillBaseServiceFacade
{
public:
    using QuillBaseServiceFacade::QuillBaseServiceFacade;
};
