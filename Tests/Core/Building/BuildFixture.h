/*
 * Gives the build tests a project provider, the host parts and two ways to run the builders: one
 * project turned into an audit, or a submitted and an approved one compared. Both leave the
 * resulting bid in `bid`, while the units are read back from their files through `provider`. A
 * test that wants another product sets `product` first, since it decides both the package name and
 * the build.
 */
#pragma once

#include "QuillBidDataProvider.h"
#include "QuillVelaUtils.h"
#include "TarnModelBuilder.h"
#include "TarnNewJobService.h"
#include "TestPackages.h"

/// A project's description with these tables in its bid, in place of those of their names.
inline QJsonObject withBidTables(QJsonObject project, const QByteArray& tables)
{
    // JSON objects are values, so this is a copy that has to be put back below. A table of the
    // same name is replaced whole, not merged row by row.
    QJsonObject business = project["bid"].toObject()["BusinessDB"].toObject();
    const QJsonObject more = json(tables);
    for (const QString& name : more.keys())
        business[name] = more[name];
    // The bid is left with BusinessDB alone; any other database in its description is dropped.
    project["bid"] = QJsonObject{{"BusinessDB", business}};
    return project;
}

/// Runs the bid builders on unpacked projects, as the readers do.
class BuildFixture : public testing::Test
{
protected:
    void generate(const QJsonObject& project, IQuillProgressForm* form = nullptr)
    {
        open(provider, project);
        execBidModelBuilder(bid, funcData, &provider, &hooks, &context, product, {}, kDefaultTransData, {}, form);
    }

    void compare(const QJsonObject& submitted, const QJsonObject& approved, ITarnBidMatchForm* matchForm = nullptr)
    {
        QuillBidDataProvider submittedProvider;
        open(submittedProvider, submitted);
        open(provider, approved);
        // Both projects must be open by now, since the copy goes from one unpacked folder into the
        // other.
        QuillFileUtils::copyDirectory(submittedProvider.getVelaFilesPath(),
                                      provider.getVelaFilesPath() + "EditorSHFile/");
        // The approved project becomes the audit, so `provider` is the approved one's.
        const VelaModel submittedBid = submittedProvider.getReadOnlyBidModel();
        const VelaModel approvedBid = load(provider.getBidFile());
        execBidCompareModelBuilder(&hooks, nullptr, bid, funcData, submittedBid, approvedBid, &provider,
                                   &submittedProvider, &context, product, {}, kDefaultTransData, matchForm, nullptr);
    }

    static VelaModel load(const QString& path) { return QuillShareVelaUtils::loadVelaModel(path, kLoadPlain); }
    VelaTable nodes() const { return businessTable(bid, ptnBidNode); }
    VelaRecord nodeNamed(const QString& name) const { return nodes().locate(pfnNodeName, name); }
    // Loads the file anew at each call, so changes to one returned model do not show in the next.
    VelaModel unitOf(const VelaRecord& node) { return load(provider.findJobFileInfo(node.id())->getFilePath()); }

    TestContext context;
    TarnProductType product = TarnProductType::Budget;
    // Takes the address of `context`, which is declared above it and thus outlives it.
    TarnNewJobService hooks{nullptr, &context, nullptr};
    QuillBidDataProvider provider;
    VelaModel bid;
    VelaModel funcData;

private:
    void open(QuillBidDataProvider& target, const QJsonObject& project) const
    {
        const char* name = product == TarnProductType::Settlement ? "plain.jorv6" : "plain.quill6";
        // ASSERT_TRUE needs a function that returns nothing, which is why opening is a void step
        // of its own.
        ASSERT_TRUE(target.loadFromFile(packed(project, name, product)));
    }
};
