/*
 * Declares the entry point that owns one facade for each audit module and hands out plain pointers
 * to them. Callers first fetch a module facade and then use its factories; the pointers stay valid
 * until the root is destroyed.
 */
#pragma once

#include "ITarnServiceFacade.h"
#include "QuillServiceFacade.h"

#include <memory>

/// The root facade. Everything real comes from a module facade, so its own factories make nothing.
class TarnServiceFacade : public ITarnServiceFacade, public QuillBaseServiceFacade
{
public:
    // The base gets no plug-in facades, because each module getter receives its own.
    explicit TarnServiceFacade(IQuillContextService* context) : QuillBaseServiceFacade(context, nullptr) {}
    ~TarnServiceFacade() override;

    ITarnYSServiceFacade* getYSServiceFacade(NimbPluginFacades* pluginFacades) override;
    ITarnJSServiceFacade* getJSServiceFacade(NimbPluginFacades* pluginFacades) override;
    ITarnBEServiceFacade* getBEServiceFacade(NimbPluginFacades* pluginFacades) override;

    // This and the factories below return null for any argument, so a caller that holds only the
    // base interface must not use the root as a working factory.
    IQuillNewBidWizardService* createNewBidWizardService(NimbPluginFacades*) override { return nullptr; }
    IQuillNewJobWizardService* createNewJobWizardService(NimbPluginFacades*) override { return nullptr; }
    IQuillJobService* createJobService(VelaRecord, IQuillService*) override { return nullptr; }
    IQuillJobProjectReader* createJobProjectReader() override { return nullptr; }
    IQuillJobProjectWriter* createJobProjectWriter() override { return nullptr; }
    IQuillBidService* createBidService() override { return nullptr; }
    IQuillBidProjectReader* createBidProjectReader() override { return nullptr; }
    IQuillBidProjectWriter* createBidProjectWriter() override { return nullptr; }
    IQuillJobDataProvider* createJobDataProvider(const QString&, bool, int) override { return nullptr; }
    IQuillBidDataProvider* createBidDataProvider() override { return nullptr; }

private:
    std::unique_ptr<ITarnYSServiceFacade> m_budget;
    std::unique_ptr<ITarnJSServiceFacade> m_settlement;
    std::unique_ptr<ITarnBEServiceFacade> m_estimate;
};
