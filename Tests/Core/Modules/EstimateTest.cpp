/*
 * Runs estimate audits through the module facade, each test on a private copy of the installation.
 * Samples are packed, opened as a single file or as a submitted and approved pair, edited through
 * the bid service, and compared by totals, rows or file paths. Templates are looked up below the
 * copied folder, so tests add or delete folders there to steer the lookup.
 */
#include "IQuillProjectReader.h"
#include "ITarnBEService.h"
#include "QuillInstallPathUtils.h"
#include "ServiceFixture.h"
#include "TarnBEServiceFacade.h"
#include "TarnBasisfileUtils.h"
#include "TarnUtils.h"
#include "VelaScopes.h"

using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

/// On an installation of its own, whose files the tests change.
class Estimate : public ServiceFixture
{
protected:
    static QString copyOfInstallation()
    {
        QString folder = makeWorkingFolder();
        TarnUtils::simpleCopyDir(TestContext::testInstallPath(), folder);
        return folder;
    }

    static QString estimate(const QString& side) { return packed(sample("estimate-" + side), side + ".pexo6"); }

    static QStringList detailsOf(const OpenAudit& audit, int id)
    {
        return rowsOf(audit.table(ptnForeignEquipment).findByID(id).asTable(pfnForeignEquipmentDetail), {"Code"});
    }

    const QStringList kTemplateRows{"FOB", "GJYF", "BXF", "GS", "ZZS"};
    // Members are initialised in this order: library and ownContext are built from installation,
    // and module takes the address of ownContext. Moving installation down would hand them an
    // unset path.
    const QString installation = copyOfInstallation();
    const QString library = installation + "Libraries/Estimate/";
    TestContext ownContext{"ShangHai", installation};
    TarnBEServiceFacade module{&ownContext, &plugins};
};

TEST_F(Estimate, APairKeepsBothSidesOfItsEquipment)
{
    const OpenAudit audit(module, {estimate("submitted"), estimate("approved")});
    const auto amounts = [&](const QString& table) {
        QList<Totals> totals;
        std::ranges::transform(audit.table(table).records(), std::back_inserter(totals),
                               [](const VelaRecord& row) { return totalsOf(row); });
        return totals;
    };
    // Each pair is approved, then submitted, in hundredths: 182'000'00 is 182,000.00. The
    // summary's second row adds up the foreign rows: 2,370,000 + 860,000 = 3,230,000 approved and
    // 2,520,000 + 860,000 = 3,380,000 submitted.
    EXPECT_EQ(amounts(ptnDomesticEquipment), (QList<Totals>{{182'000'00, 192'000'00}}));
    EXPECT_EQ(amounts(ptnForeignEquipment), (QList<Totals>{{2'370'000'00, 2'520'000'00}, {860'000'00, 860'000'00}}));
    EXPECT_EQ(amounts(ptnEquipmentPurchaseSummary),
              (QList<Totals>{{182'000'00, 192'000'00}, {3'230'000'00, 3'380'000'00}}));
    EXPECT_TRUE(
        dynamic_cast<ITarnBEJobService&>(*audit.job(kUnit)).getBEJobProjectService()->getBEJobProjectServicePlugin());
}

TEST_F(Estimate, TheReaderLeavesABudgetPlain)
{
    const std::unique_ptr<IQuillBidProjectReader> reader(module.createBidProjectReader());
    for (const auto& [file, audited] : {std::pair(plain(sample("submitted")), false),
                                        std::pair(packed(sample("estimate-submitted"), "a.pexo5"), true)}) {
        std::unique_ptr<IQuillBidDataProvider> provider;
        QString error;
        bool upgraded = false;
        reader->read(file, outPointer(provider), error, upgraded, {});
        EXPECT_EQ(static_cast<bool>(reader->getBidModel().find(dbnAuditingDB)), audited);
    }
}

TEST_F(Estimate, LikeABudgetItKeepsNoAttachedModelAndCanLeaveTheBasisOut)
{
    const OpenAudit audit(module, estimate("submitted"));
    // The setter is accepted without an error but has no effect, so the getter still answers null.
    audit.unit(kUnit).setAttachedModel(VelaModel::create());
    EXPECT_FALSE(audit.unit(kUnit).getAttachedModel());

    const std::unique_ptr<IQuillBidDataProvider> provider(module.createBidDataProvider());
    ASSERT_TRUE(provider->loadFromFile(audit.saved()));
    const QString basis = TarnBasisfileUtils::getBasisFilePath(provider->getVelaFilesPath());
    forceDirectories(basis);
    writeFile(basis + "签证.pdf", "signed");
    // One provider saves twice, so the option has to be read at each save: the attachment is
    // packed once with it and left out without it.
    for (const bool withBasis : {true, false}) {
        TarnBasisfileUtils::setOption(provider->getVelaFilesPath(), withBasis);
        const QString file = makeWorkingFolder() + "audit.tarn6";
        provider->saveToFile(file, file, false);
        EXPECT_EQ(filesBelow(unpacked(file)).filter("签证").size(), withBasis ? 1 : 0);
    }
}

TEST_F(Estimate, DeletedImportedEquipmentComesBackWithTheRowsOfATemplateThatIsReadOnce)
{
    const OpenAudit audit(module, estimate("submitted"));
    const QStringList submitted = submittedSideOf(audit.bid().getProjModel());
    // Deleting imported rows keeps them: they stay in the table marked IsRealDel with an empty
    // amount, their details are filled from the template, and the submitted side must equal the
    // copy taken before.
    audit.bid().deleteRecords(ptnForeignEquipment, {1, 2});
    EXPECT_EQ(submittedSideOf(audit.bid().getProjModel()), submitted);
    EXPECT_EQ(rowsOf(audit.table(ptnForeignEquipment), {"SeqNo", "Code", "IsRealDel", "Amount"}),
              (QStringList{"1|JK-01|true|", "2|JK-02|true|"}));
    EXPECT_EQ(detailsOf(audit, 1), kTemplateRows);
    EXPECT_EQ(detailsOf(audit, 2), kTemplateRows);

    // With the library gone, a further fill can only use the template already in memory. It
    // appends instead of replacing, so the five rows become ten.
    deleteTree(library);
    auto& bid = dynamic_cast<ITarnBEBidProjectService&>(audit.bid());
    bid.fillForeignEquipmentDetail(audit.table(ptnForeignEquipment).findByID(1));
    EXPECT_EQ(detailsOf(audit, 1), kTemplateRows + kTemplateRows);

    bid.deleteRecords(ptnDomesticEquipment, {1});
    EXPECT_EQ(submittedSideOf(bid.getProjModel()), submitted);
}

TEST_F(Estimate, WithoutATemplateTheRowsStillComeBack)
{
    const OpenAudit audit(module, estimate("submitted"));
    const QStringList submitted = submittedSideOf(audit.bid().getProjModel());
    // The template folder must go before the first deletion, since a template once read would be
    // kept.
    deleteTree(library + "1");
    audit.bid().deleteRecords(ptnForeignEquipment, {1, 2});
    EXPECT_EQ(submittedSideOf(audit.bid().getProjModel()), submitted);
    EXPECT_THAT(detailsOf(audit, 1), IsEmpty());
}

TEST_F(Estimate, APricingTypeThatIsNoFolderNameFindsNoTemplate)
{
    // Copying the template into the library folder itself makes "" and "." lead to one as well, so
    // an empty result proves that the name was refused and not merely that nothing was found.
    TarnUtils::simpleCopyDir(library + "1", library);
    const OpenAudit audit(module, estimate("submitted"));
    const VelaTable options = audit.table(ptnOption);
    {
        // Fields can be swapped only in schema mode, so the scope ends before the records are
        // written. The new field is text to hold the path-like values.
        const VelaModeScope schemaMode(options.model(), VelaMode::Schema);
        options.schema().removeField(pfnEstiType);
        options.schema().addField(VelaFieldKind::Data, pfnEstiType, VelaDataType::Text);
    }
    // Each of them would lead to a template.
    for (const QString pricing : {"../Estimate/1", "..\\Estimate\\1", "1/", ".", "", "1"}) {
        options.record(0).setAsString(pfnEstiType, pricing);
        audit.bid().deleteRecords(ptnForeignEquipment, {1});
        EXPECT_EQ(detailsOf(audit, 1), pricing == "1" ? kTemplateRows : QStringList()) << pricing.toStdString();
    }
}

TEST_F(Estimate, TheCostTemplateIsTheRegionsElseTheLayersCoreOneElseTheFrameworks)
{
    const OpenAudit audit(module, estimate("submitted"));
    IQuillBidServiceContioner* container = dynamic_cast<ITarnBEBidService&>(audit.service()).getBEBidServiceContainer();
    IQuillBidCostService* cost = container->getBidCostService();
    const auto bothSidesShown = [&] {
        container->getBidPreviewService()->LoadBidPreviewData();
        return totalsOf(businessTable(cost->getBidCostModel(), ptnBidCost).findByID(0)) == totalsOf(audit.node(0));
    };
    // The installation has no folder for ShangHai.
    EXPECT_THAT(cost->getBidCostAnalysisVelaFilePath().toStdString(),
                StartsWith((installation + "Tarn/Core/").toStdString()));
    EXPECT_TRUE(bothSidesShown());

    // The cost service already exists here, so the new region folder is noticed only because the
    // path is worked out at each call.
    TarnUtils::simpleCopyDir(installation + "Tarn/Core/VelaFiles/Bid",
                             installation + "Tarn/Regions/ShangHai/VelaFiles/Bid");
    EXPECT_THAT(cost->getBidCostAnalysisVelaFilePath().toStdString(),
                StartsWith((installation + "Tarn/Regions/ShangHai/").toStdString()));
    EXPECT_TRUE(bothSidesShown());

    deleteTree(installation + "Tarn/Regions/ShangHai");
    // With the region folder also gone, both earlier choices are missing and the last fallback
    // answers.
    deleteFile(installation + "Tarn/Core/VelaFiles/Bid/bidCost.VELA");
    EXPECT_THAT(cost->getBidCostAnalysisVelaFilePath().toStdString(), EndsWith("Yarv/Core/VelaFiles/Bid/bidCost.VELA"));
}

} // namespace
