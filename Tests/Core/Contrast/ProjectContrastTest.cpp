/*
 * Merges whole construction projects through the reader facade and checks the resulting audit
 * against the two inputs. Random pairs are packed to files, compare() reads both into a provider,
 * and ProjectModels opens the bid model of the provider's folder at once but the unit models only
 * on request. The tests check that amounts are conserved on nodes, units and totals, that the
 * order in which units end does not matter, and that a stand-alone unit merges as it does inside a
 * project.
 */
#include "ITarnProjectReader.h"
#include "MergedUnit.h"
#include "QuillBidSyncUtils.h"
#include "QuillDescription.h"
#include "TarnYSServiceFacade.h"
#include "TestPackages.h"
#include "VelaModelFile.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

using testing::IsEmpty;

namespace {

// Tolerance for money: a difference of 0.005 still passes, while one of a whole cent fails.
constexpr double kHalfCent = 0.005;

/// The models of a construction project's folder.
struct ProjectModels
{
    explicit ProjectModels(const QString& modelFolder)
        : folder(modelFolder), bid(VelaModelFile::load(folder + CBidFile)), nodes(businessTable(bid, ptnBidNode))
    {}

    VelaModel unit(const VelaRecord& node) const
    {
        // A null node or one that is not a unit gives an empty model, so a caller can pass the
        // result of a failed lookup, as ConservesMoney does for units that exist on one side only.
        return node && nodeType(node) == NodeType::Unit ? VelaModelFile::load(folder + CQuillFileName.arg(node.id()))
                                                        : VelaModel();
    }

    QString folder;
    VelaModel bid;
    VelaTable nodes;
};

ProjectModels modelsOf(const QString& file)
{
    return ProjectModels(unpacked(file) + CVelaFilesFolderName + '/');
}

/// All that a model holds but for the GUIDs, which are random.
std::string contentOf(const VelaModel& model)
{
    // Matches lower-case hexadecimal only, in groups of 8, 4, 4, 4 and 12 digits. Every other
    // difference between two models stays visible in the text.
    static const QRegularExpression guid("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}");
    return QString(QJsonDocument(QuillDescription::describeModel(model)).toJson()).remove(guid).toStdString();
}

/// Holds each unit back, so that they end in the order of their IDs or in its reverse.
struct Delay : ITarnAfterBuildJobModelPlugin
{
    void onAfterBuildJobModel(VelaRecord node, VelaModel, VelaModel, TarnProductType) override
    {
        // Node 3 waits 30 ms, or 290 ms when reversed. The clamp matters for IDs above 32, where a
        // negative product would turn into a huge unsigned wait.
        QThread::msleep(static_cast<unsigned long>(10 * (reversed ? std::max(0, 32 - node.id()) : node.id())));
    }
    bool reversed = false;
};

// Each test gets a fresh facade, and the providers of all its comparisons live until the fixture
// ends.
class ProjectContrast : public testing::Test
{
protected:
    ProjectModels compare(const QString& submitted, const QString& approved)
    {
        const std::unique_ptr<IQuillBidProjectReader> reader(facade.createBidProjectReader());
        bool upgraded = false;
        // The provider is stored in the fixture and not in a local, because the returned models
        // load units from its folder later. The cast to a reference throws if the reader lacks the
        // interface, so it cannot go on with a null pointer.
        dynamic_cast<ITarnBidProjectReader&>(*reader).readContrast(submitted, approved,
                                                                   outPointer(m_providers.emplace_back()), error,
                                                                   upgraded, nullptr, accepted, {.upgrade = true});
        EXPECT_TRUE(accepted);
        return ProjectModels(m_providers.back()->getVelaFilesPath());
    }

    TestContext context;
    TarnYSServiceFacade facade{&context, nullptr};
    QString error;
    bool accepted = true;

private:
    std::vector<std::unique_ptr<IQuillBidDataProvider>> m_providers;
};

TEST_F(ProjectContrast, ConservesMoney)
{
    // Counts units by the pair (is submitted, is approved).
    std::map<std::pair<bool, bool>, int> unitsBySides;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Odd seeds make projects priced by bill, even seeds by norm.
        const TestPair pair = randomProjectPair(seed, seed % 2 ? EstiType::Bill : EstiType::Norm);
        const QString submittedFile = packed(pair.submitted, "submitted.quill6");
        const QString approvedFile = packed(pair.approved, "approved.quill6");
        const ProjectModels submitted = modelsOf(submittedFile);
        const ProjectModels approved = modelsOf(approvedFile);
        const ProjectModels audit = compare(submittedFile, approvedFile);

        // Each submitted node must be linked from exactly one audit node: none would lose its
        // money, two would count it twice.
        for (const VelaRecord& node : submitted.nodes.records())
            EXPECT_EQ(audit.nodes.findAll(pfn_SS_BidNodeID, node.id()).size(), 1U) << node.id();
        for (const VelaRecord& node : approved.nodes.records())
            EXPECT_TRUE(audit.nodes.findByID(node.id())) << node.id();
        for (const VelaRecord& node : audit.nodes.records()) {
            // Audit nodes keep the approved ID and carry the submitted one in a link field, hence
            // the two kinds of lookup. Either result can be null.
            const VelaRecord submittedNode = submitted.nodes.locate(pfnBidNodeID, node.value(pfn_SS_BidNodeID));
            const VelaRecord approvedNode = approved.nodes.findByID(node.id());
            EXPECT_NEAR(node.asFloat(pfn_SS_Amount), valueIfPresent(submittedNode, pfnAmount).toDouble(), kHalfCent)
                << node.id();
            EXPECT_NEAR(node.asFloat(pfnAmount), valueIfPresent(approvedNode, pfnAmount).toDouble(), kHalfCent)
                << node.id();
            if (nodeType(node) != NodeType::Unit)
                continue;
            ++unitsBySides[{bool(submittedNode), bool(approvedNode)}];
            EXPECT_THAT(conservationFaults(audit.unit(node), {.approved = approved.unit(approvedNode),
                                                              .submitted = submitted.unit(submittedNode)}),
                        IsEmpty())
                << "unit " << node.id();
        }

        const VelaRecord total =
            businessTable(audit.bid, ptnSummary).locate(pfnSummaryItemType, SummaryItemType::Total);
        // Node 0 holds the amount of the whole project, which the total row of the audit's summary
        // has to repeat for each side.
        EXPECT_NEAR(total.asFloat(pfn_SS_Amount), submitted.nodes.findByID(0).asFloat(pfnAmount), kHalfCent);
        EXPECT_NEAR(total.asFloat(pfnAmount), approved.nodes.findByID(0).asFloat(pfnAmount), kHalfCent);
    }
    // Both sides, submitted only and approved only make three keys. A fourth would be a unit that
    // comes from neither side, and fewer would mean that the seeds no longer cover every case.
    EXPECT_EQ(unitsBySides.size(), 3U) << "units on both sides, and on either alone";
}

TEST_F(ProjectContrast, DoesNotDependOnTheOrderInWhichUnitsEnd)
{
    const TestPair pair = randomProjectPair(1, EstiType::Bill);
    const QString submitted = packed(pair.submitted, "submitted.quill6");
    const QString approved = packed(pair.approved, "approved.quill6");
    Delay delay;
    // The list holds the address of delay, so setting reversed below changes the second run
    // without registering again.
    facade.getNewJobService()->getAfterBuildJobModelPlugins()->append(&delay);
    const ProjectModels first = compare(submitted, approved);
    delay.reversed = true;
    const ProjectModels second = compare(submitted, approved);

    // Units are looked up in both results by the same node ID, so IDs that depended on the
    // finishing order would fail here too.
    for (const VelaRecord& node : first.nodes.findAll(pfnNodeType, static_cast<int>(NodeType::Unit)))
        EXPECT_TRUE(contentOf(first.unit(node)) == contentOf(second.unit(node))) << "unit " << node.id();
    for (const QString& file : {CBidFile, CFuncDataFileName})
        EXPECT_EQ(contentOf(VelaModelFile::load(first.folder + file)),
                  contentOf(VelaModelFile::load(second.folder + file)));
}

TEST_F(ProjectContrast, AStandAlonePairMergesAsItDoesInAProject)
{
    const TestPair pair = randomUnitPair(3, EstiType::Bill);
    const ProjectModels project = compare(packed(projectOf({unitOf(pair.submitted)}), "submitted.quill6"),
                                          packed(projectOf({unitOf(pair.approved)}), "approved.quill6"));

    const std::unique_ptr<IQuillJobProjectReader> reader(facade.createJobProjectReader());
    // The same two units without a project around them; the result comes from the reader itself
    // and not from a provider's folder.
    dynamic_cast<ITarnJobProjectReader&>(*reader).readContrast(
        packed(standAlone(unitOf(pair.submitted)), "submitted.quill6"),
        packed(standAlone(unitOf(pair.approved)), "approved.quill6"), error, accepted, {.upgrade = true}, {}, nullptr);
    const VelaModel inProject = project.unit(findNode(project.nodes, NodeType::Unit));
    const VelaModel alone = reader->getJobModel();
    EXPECT_THAT(conservationFaults(alone, {.approved = plainModel(identBQEsti, pair.approved),
                                           .submitted = plainModel(identBQEsti, pair.submitted)}),
                IsEmpty());
    EXPECT_EQ(contentOf(alone), contentOf(inProject));
}

} // namespace
