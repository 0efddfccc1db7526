#pragma once

#include "ITarnProjectReader.h"
#include "TarnYSServiceFacade.h"
#include "TestHostParts.h"
#include "TestPackages.h"

/// Refuses at the one of the three checks that it is told to.
struct RefusingPlugin : ITarnCheckBeforeReadPlugin, ITarnCheckBeforeReadContrastPlugin, ITarnBeforeCheckAuditPairPlugin
{
    enum class At { Read, Contrast, Pair } at = At::Read;

    void joinListsOf(ITarnNewJobService* hookHost)
    {
        hookHost->getCheckBeforeReadPlugins()->append(this);
        hookHost->getCheckBeforeReadContrastPlugins()->append(this);
        hookHost->getBeforeCheckAuditPairPlugins()->append(this);
    }
    void onCheckBeforeRead(QString path, QString classificationID, QString& message, bool& ok) override
    {
        message = extractFileName(path) + " is " + classificationID;
        ok = at != At::Read;
    }
    void onCheckBeforeReadContrast(QString, QString, IQuillBidDataProvider*, bool& ok) override
    {
        ok = at != At::Contrast;
    }
    void onBeforeCheckAuditPair(VelaModel, VelaModel, bool& ok) override { ok = at != At::Pair; }
};

/// The budget-audit module in a host with a progress form.
class ReaderFixture : public testing::Test
{
protected:
    ReaderFixture() { context.progressForm = &form; }

    /// The reader's own calls; the builders' steps lie between them.
    QStringList stepsSaying(const QStringList& wanted) const
    {
        QStringList steps;
        std::ranges::copy_if(form.calls, std::back_inserter(steps),
                             [&](const QString& call) { return wanted.contains(call); });
        return steps;
    }

    static QString saved(IQuillDataProvider& provider)
    {
        QString file = makeWorkingFolder() + "audit.tarn6";
        provider.saveToFile(file, file, false);
        return file;
    }

    /// The module's bid reader, made on first use and kept until renewReader().
    ITarnYSBidProjectReader& reader()
    {
        if (!m_reader)
            m_reader.reset(facade.createBidProjectReader());
        return dynamic_cast<ITarnYSBidProjectReader&>(*m_reader);
    }
    /// A reader that has read nothing yet.
    void renewReader() { m_reader.reset(); }

    static constexpr QuillReadFlags kUpgradeAndShow{.upgrade = true, .showProgress = true};

    TestProgressForm form;
    TestContext context;
    NimbPluginFacades plugins;
    TarnYSServiceFacade facade{&context, &plugins};
    QString error;

private:
    std::unique_ptr<IQuillBidProjectReader> m_reader;
};

#define EXPECT_STEPS(...) EXPECT_EQ(stepsSaying({__VA_ARGS__}), (QStringList{__VA_ARGS__}))
