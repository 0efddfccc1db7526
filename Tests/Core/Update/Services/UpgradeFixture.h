/*
 * Runs the audit upgrade inside the test process, with a recording plug-in hooked into the update
 * service, and keeps the outcome for the test to look at. The upgrade asks the package whether it
 * is a stand-alone unit, picks the reader and writer to match, stores provider, warnings and model
 * in members, and writes the result to a new file. The accessors work on those members, so they
 * need an upgrade that has got as far as filling the provider.
 */
#pragma once

#include "IQuillProjectWriter.h"
#include "ITarnUpdateService.h"
#include "QuillDescription.h"
#include "ReaderFixture.h"
#include "TestServices.h"
#include "VelaModelFile.h"

#include <mutex>

/// An outside plug-in on every list of every audit upgrade. It notes its calls as "what node", and runs
/// `onAfterUpdate`.
struct UpgradePlugin : ITarnQueryCanUpdatePlugin,
                       ITarnBeforeModelUpdatePlugin,
                       ITarnAfterModelUpdatePlugin,
                       ITarnAfterUpdatePlugin,
                       ITarnSyncToBidPlugin
{
    // An empty `refusal` lets the upgrade go on; other text comes back as the message, with `ok`
    // false. The note has no node, so it reads plain "ask".
    void queryCanUpdate(IQuillDataProvider*, bool& ok, QString& message) override
    {
        note("ask", {});
        ok = refusal.isEmpty();
        message = refusal;
    }
    void doBeforeModelUpdate(IQuillDataProvider*, VelaRecord node, VelaModel, VelaModel) override
    {
        note("before", node);
    }
    void doAfterModelUpdate(IQuillDataProvider*, VelaRecord node, VelaModel, VelaModel, VelaModel) override
    {
        note("rebuilt", node);
    }
    void doAfterUpdate(IQuillDataProvider*, VelaRecord node, VelaModel upgraded, VelaModel, VelaModel) override
    {
        // Noted first, so the entry is in `calls` even if the callback throws. The callback runs
        // outside the lock of `note` and may add notes itself.
        note("after", node);
        if (onAfterUpdate)
            onAfterUpdate(node, upgraded);
    }
    void doSyncToBid(IQuillBidDataProvider*, TarnProductType, QString& optionFields, QString&) override
    {
        // Appends to what `optionFields` already holds. This call leaves no note, so `calls` does
        // not tell whether it ran.
        optionFields += pfnNormDBSeriesID;
    }

    // The lock lets notes come from several threads. With a record of ID 3, "after" becomes "after
    // 3"; an empty record leaves the word alone.
    void note(const QString& what, const VelaRecord& node)
    {
        const std::scoped_lock lock(mutex);
        calls << (node ? QString("%1 %2").arg(what).arg(node.id()) : what);
    }

    QString refusal;
    std::function<void(const VelaRecord& node, const VelaModel& upgraded)> onAfterUpdate;
    std::mutex mutex;
    // Read without the lock, so look at it once the upgrade has returned.
    QStringList calls;

    // A service of another type makes the cast give null and is passed over. The lists get bare
    // pointers to this object, which therefore has to outlive their use.
    TestPluginFacade<ITarnServicePluginFacade> library{[this](INimbService* offered) {
        auto* service = dynamic_cast<ITarnUpdateService*>(offered);
        if (!service)
            return;
        service->getQueryCanUpdatePlugins()->append(this);
        service->getBeforeUpdatePlugins()->append(this);
        service->getAfterModelUpdatePlugins()->append(this);
        service->getAfterUpdatePlugins()->append(this);
        // A service without this list still gets the plug-in on the other four.
        if (auto* list = service->getSyncToBidPlugins())
            list->append(this);
    }};
};

/// Opens audit files with the upgrade on. What a read leaves stays open until the next, also after a failure.
class UpgradeFixture : public ReaderFixture
{
protected:
    UpgradeFixture() { plugins.append(&plugin.library); }

    /// Returns a new file with the result.
    QString upgrade(const QString& file)
    {
        // Notes of an earlier upgrade would otherwise mix with those of this one.
        plugin.calls.clear();
        QString result = makeWorkingFolder() + "upgraded.tarn6";
        standsAlone = QuillProjectOverview::readFromPackage(file, {}).isStandAlone;
        if (standsAlone) {
            const std::unique_ptr<IQuillJobProjectReader> reader(facade.createJobProjectReader());
            reader->read(file, error, kUpgradeAndShow, {}, outPointer(jobProvider));
            // Taken while the reader still lives. If the read throws, these lines are skipped, and
            // warnings and model keep what an earlier upgrade left.
            warnings = dynamic_cast<ITarnYSJobProjectReader&>(*reader).getErrorMessage();
            warningList = dynamic_cast<ITarnYSJobProjectReader&>(*reader).upgradeWarnings();
            model = reader->getJobModel();
            std::unique_ptr<IQuillJobProjectWriter>(facade.createJobProjectWriter())
                ->writeJobProject(result, jobProvider.get(), {}, {}, reader->getFuncDataModel(), {}, {});
        } else {
            const std::unique_ptr<IQuillBidProjectReader> reader(facade.createBidProjectReader());
            bool carried = false;
            reader->read(file, outPointer(bidProvider), error, carried, kUpgradeAndShow);
            warnings = dynamic_cast<ITarnYSBidProjectReader&>(*reader).getErrorMessage();
            warningList = dynamic_cast<ITarnYSBidProjectReader&>(*reader).upgradeWarnings();
            model = reader->getBidModel();
            std::unique_ptr<IQuillBidProjectWriter>(facade.createBidProjectWriter())
                ->writeBidProject(result, bidProvider.get(), {}, {}, reader->getNewFuncDataModel(), {}, {});
        }
        return result;
    }

    /// "code message" of an upgrade that must fail.
    QString failedUpgrade(const QString& file)
    {
        // Another type of exception passes through and fails the test.
        try {
            upgrade(file);
        } catch (const NimbException& failure) {
            return QString("%1 %2").arg(failure.code()).arg(failure.message());
        }
        return "no failure";
    }

    IQuillDataProvider& provider() const
    {
        // The cast gives both branches one type, which the conditional operator needs.
        return standsAlone ? static_cast<IQuillDataProvider&>(*jobProvider) : *bidProvider;
    }
    VelaRecord node(int id) const { return businessTable(model, ptnBidNode).findByID(id); }
    /// `path` starts in the folder of the model files.
    VelaModel stored(const QString& path) const { return VelaModelFile::load(provider().getVelaFilesPath() + path); }
    // Asks the bid provider directly, so it suits a project with units, not a stand-alone one.
    VelaModel unit(int id) const { return VelaModelFile::load(bidProvider->findJobFileInfo(id)->getFilePath()); }

    UpgradePlugin plugin;
    bool standsAlone = false;
    // An upgrade fills the provider that fits `standsAlone` and does not touch the other.
    std::unique_ptr<IQuillBidDataProvider> bidProvider;
    std::unique_ptr<IQuillJobDataProvider> jobProvider;
    VelaModel model;
    QString warnings; ///< as the reader words them for a dialog
    QList<TarnUpgradeWarning> warningList;
};

// Keyed by the path below `folder`, so the content of two folders can be compared with one ==.
inline QMap<QString, QByteArray> contentOf(const QString& folder)
{
    QMap<QString, QByteArray> content;
    for (const QString& name : filesBelow(folder))
        content[name] = readFile(includeTrailingPathDelimiter(folder) + name);
    return content;
}
