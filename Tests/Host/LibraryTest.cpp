// This program does not link the layer: it meets it only as a host does.

#include "ITarnProjectReader.h"
#include "TarnExports.h"
#include "TestPackages.h"
#include "TestWaits.h"
#include "VelaModelFile.h"

#include <QLibrary>
#include <QProcess>

namespace {

// Function has to be a function type, because the result is a pointer to it. The cast checks
// nothing, so the signature spelled at the call must match the exported one. A name that does not
// resolve throws here instead of leading to a call through null.
template <typename Function>
Function* exported(const char* library, const char* name)
{
    const QFunctionPointer address = QLibrary::resolve(library, name);
    if (!address)
        throw std::runtime_error(std::string(name) + " is not exported");
    return reinterpret_cast<Function*>(address);
}

QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout or a status other than 0 is only recorded as a failure, with the error text; the
    // output read so far still goes back to the caller, which carries on.
    EXPECT_TRUE(process.waitForFinished(static_cast<int>(kHostPatience.count())) && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST(Library, LoadsThroughItsTwoExportsAndServesAnOutsidePlugIn)
{
    TestContext context;
    QStringList diary;
    // The diary is handed over by reference and declared first, so it outlives the plug-in.
    const std::unique_ptr<INimbServicePluginFacade> plugin(
        exported<INimbServicePluginFacade*(QStringList&)>(TARN_OUTSIDE_PLUGIN, "createPluginFacade")(diary));
    NimbPluginFacades plugins{plugin.get()};

    const auto init = exported<decltype(initEngine)>(TARN_LIBRARY, "initEngine");
    EXPECT_THAT(failureOf([&] { init("/no/such/folder"); }), testing::HasSubstr("/no/such/folder"));
    init(context.getInstallPath());
    EXPECT_EQ(vela::enginePath(), context.getInstallPath());
    {
        // The block destroys the provider, the reader and the root, in that order, before the
        // diary is compared.
        const std::unique_ptr<ITarnServiceFacade> root(
            exported<decltype(getTarnServiceFacade)>(TARN_LIBRARY, "getTarnServiceFacade")(&context));
        const std::unique_ptr<IQuillBidProjectReader> reader(
            root->getYSServiceFacade(&plugins)->createBidProjectReader());
        std::unique_ptr<IQuillBidDataProvider> provider;
        QString error;
        bool upgraded = false;
        reader->read(packed(projectOf({oneItemUnit(1), oneItemUnit(2)}), "a.quill6"), outPointer(provider), error,
                     upgraded, {});

        const VelaModel unit = VelaModelFile::load(provider->findJobFileInfo(3)->getFilePath());
        EXPECT_EQ(optionsOf(unit).asString(pfnJobTplName), "signed 单位3");
    }
    EXPECT_EQ(diary, (QStringList{"loaded", "bid copied", "unloaded", "deleted"}));
}

TEST(Library, ExportsNothingElse)
{
    QStringList names = outputOf(TARN_NM, {"-D", "--defined-only", "--format=just-symbols", TARN_LIBRARY})
                            .split('\n', Qt::SkipEmptyParts);
    // filter() returns a list of its own, so names can shrink during the loop.
    for (const QString& name : names.filter("TarnAfterJobUpdateOnNonActualEstiPlugin"))
        names.removeAll(name);
    // The comparison depends on order, and the expected names are listed alphabetically.
    names.sort();
    EXPECT_EQ(names, (QStringList{"getTarnServiceFacade", "initEngine"}));
}

TEST(Installation, WorksFromItsNewPlace)
{
    const QString prefix = makeWorkingFolder();
    outputOf(TARN_CMAKE, {"--install", TARN_BUILD_DIR, "--prefix", prefix});
    const QString host = prefix + "bin/tarn-host";
    const QString audit = prefix + "audit.tarn6";

    outputOf(host, {"generate", packed(projectOf({oneItemUnit(12.5)}), "a.quill6"), "-o", audit});
    EXPECT_THAT(outputOf(host, {"show", audit}).toStdString(), testing::HasSubstr("12.50"));
    // A host or library that still took a dependency from the build tree would show that path in
    // the output of ldd.
    EXPECT_FALSE(outputOf("ldd", {host, prefix + "lib/libtarn.so"}).contains(TARN_BUILD_DIR));
    EXPECT_TRUE(fileExists(prefix + "include/tarn/TarnExports.h"));
}

} // namespace
