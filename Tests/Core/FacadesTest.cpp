/*
 * Tests the root facade and the plug-in lists of the new-job service without opening a project. A
 * root keeps one module, bound to the plug-ins of the first request, and answers null itself for
 * readers, writers and data providers.
 */
#include "IQuillProjectReader.h"
#include "IQuillProjectWriter.h"
#include "TarnExports.h"
#include "TarnNewJobService.h"
#include "TestHostParts.h"
#include "TestProjects.h"

namespace {

TEST(RootFacade, KeepsAModuleWithThePlugInsOfTheFirstRequestAndMakesNothingItself)
{
    TestContext context;
    int offers = 0;
    TestPluginFacade library([&](INimbService*) { ++offers; });
    NimbPluginFacades plugins{&library};
    const std::unique_ptr<ITarnServiceFacade> root(getTarnServiceFacade(&context));
    const std::unique_ptr<ITarnServiceFacade> other(getTarnServiceFacade(&context));

    ITarnYSServiceFacade* module = root->getYSServiceFacade(&plugins);
    EXPECT_EQ(root->getYSServiceFacade(nullptr), module);
    EXPECT_NE(other->getYSServiceFacade(nullptr), module);
    EXPECT_FALSE(root->createBidProjectReader() || root->createJobProjectReader() || root->createBidProjectWriter() ||
                 root->createJobProjectWriter() || root->createBidDataProvider() ||
                 root->createJobDataProvider({}, true, -1));

    delete module->createBidDataProvider();
    EXPECT_EQ(offers, 0);
    // Making the data provider offered the plug-ins nothing; the two readers together add a single
    // offer, not one each.
    delete module->createBidProjectReader();
    delete module->createJobProjectReader();
    EXPECT_EQ(offers, 1);
}

TEST(HookHost, LaterPlugInsSeeEarlierAnswersAndOneAddedWhileFiringIsCalledToo)
{
    struct Plugin : ITarnCheckBeforeReadPlugin
    {
        // The first call finds ok true, writes "first", clears ok and appends the plug-in again.
        // The second finds ok false, writes " second" and appends nothing, which ends the chain.
        // Firing must therefore cope with a list that grows during the loop.
        void onCheckBeforeRead(QString, QString, QString& message, bool& ok) override
        {
            message += ok ? "first" : " second";
            if (std::exchange(ok, false))
                list->append(this);
        }
        NimbVector<ITarnCheckBeforeReadPlugin*>* list = nullptr;
    } plugin;
    TarnNewJobService hookHost(nullptr, nullptr, nullptr);
    plugin.list = hookHost.getCheckBeforeReadPlugins();
    plugin.list->append(&plugin);

    QString message;
    bool ok = true;
    hookHost.onCheckBeforeRead({}, {}, message, ok);
    EXPECT_EQ(message, "first second");
    EXPECT_EQ(hookHost.getProjectType(), c_nTarnYSProjType);
}

} // namespace
