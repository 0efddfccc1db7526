/*
 * Checks which template file and hash an ident leads to, depending on the region, on the pricing
 * and on what the installation holds. Tests that need a changed or an empty installation make one
 * in a working folder and give its path to their own TestContext, so the shared installation stays
 * as it is. Region texts and idents that could lead out of the installation end at the core folder
 * or at an empty path, and a lookup without a result answers null or -1.
 */
#include "NimbFileUtils.h"
#include "QuillInstallPathUtils.h"
#include "TestProjects.h"
#include "VelaModelFile.h"

namespace {

QString copyOfInstallation()
{
    // Cutting the length of the source off each path keeps the subfolders, which needs both folder
    // names to end alike, with or without a slash.
    const QString source = TestContext::testInstallPath();
    const QString folder = makeWorkingFolder();
    for (const QString& file : findFilesRecursively(source))
        copyFile(file, folder + file.mid(source.size()), true);
    return folder;
}

bool isNormPriced(const IQuillClassificationConfig* config, const QString& ident)
{
    // Judges by the tables of the template that the ident leads to, not by its name, so a wrong
    // variant shows even under the right ident.
    const VelaModel unit = VelaModelFile::load(config->getIdentHash(ident, kTemplateFileName));
    return static_cast<bool>(businessTable(unit, ptnFBFXNormItemTitle));
}

} // namespace

TEST(Installation, ARegionsOwnTemplateWinsAndHasItsOwnHash)
{
    const QString installation = copyOfInstallation();
    TestContext context({}, installation);
    const auto* core = context.getRegionConfigs({})->getAuditConfig(QuillModule::Budget);
    const auto* regional = context.getRegionConfigs("ShangHai")->getAuditConfig(QuillModule::Budget);
    EXPECT_EQ(regional->getIdentHash(identBidHash, kTemplateHash), core->getIdentHash(identBidFile, kTemplateHash));

    const QString own =
        QuillInstallPathUtils::getTarnRegionPath(installation, "ShangHai") + core->getValue(identBidFile);
    // Written after both configurations were fetched and the regional one has already answered
    // from the core, so the checks below also fail if that first answer is kept.
    VelaModelFile::save(auditModel(identBidFile, json(R"({"Option": [{"Region": "ShangHai"}]})")), own);

    EXPECT_EQ(regional->getIdentHash(identBidFile, kTemplateFileName), own);
    EXPECT_NE(regional->getIdentHash(identBidHash, kTemplateHash), core->getIdentHash(identBidHash, kTemplateHash));
    // An ident for which the region has no file still gets the hash of the core.
    EXPECT_EQ(regional->getIdentHash(identBQEsti, kTemplateHash), core->getIdentHash(identBQEsti, kTemplateHash));
}

TEST(Installation, TextsFromAProjectFileStayInsideIt)
{
    for (const char* region : {"", "..", "../x", "a\\b", "/etc"})
        EXPECT_EQ(QuillInstallPathUtils::getTarnRegionPath("/opt", region), "/opt/Tarn/Core/") << region;

    TestContext context;
    const auto* config = context.getRegionConfigs({})->getPlainConfig(QuillModule::Budget);
    for (const char* ident : {"", "../Bid.VELA", "Folder"})
        EXPECT_EQ(config->getIdentHash(ident, kTemplateFileName), "") << ident;
    EXPECT_EQ(context.getLibraryRegistry()->findLibrary(".."), nullptr);
}

TEST(Installation, ThePricingChoosesTheVariantOfAnIdent)
{
    TestContext context;
    auto* bill = context.getRegionConfigs({})->getAuditConfig(QuillModule::Settlement);
    auto* norm = bill->forPricing(EstiType::NormAllIn);

    for (const QString& ident : {identHTNBQEsti, identHTWBQEsti, identBidEditorTpl, identBuildingEditorTpl}) {
        SCOPED_TRACE(ident.toStdString());
        EXPECT_FALSE(isNormPriced(bill, ident));
        EXPECT_TRUE(isNormPriced(norm, ident));
        // The qualifier in front of an ident reaches the norm variant even through the
        // configuration for bills.
        EXPECT_TRUE(isNormPriced(bill, norm->getQualifier() + ident));
    }
    EXPECT_EQ(norm->forPricing(EstiType::Bill), bill);
}

TEST(Installation, AnswersNullForWhatItLacks)
{
    TestContext context;
    IQuillRegionConfigs* configs = context.getRegionConfigs(QuillStrUtils::getEnglishRegion("上海"));
    // On an empty list value(0) gives a null pointer, which the assertion catches before norm is
    // used.
    const auto* norm = configs->getClassifications(5).value(0);
    ASSERT_NE(norm, nullptr);

    EXPECT_EQ(configs->findClassification(5, norm->getID(), {}), norm);
    // The same ID is found under 5, where it was listed, but not under 1.
    EXPECT_EQ(configs->findClassification(1, norm->getID(), {}), nullptr);
    EXPECT_EQ(configs->getPlainConfig(QuillModule::Settlement, 4), nullptr);
    EXPECT_EQ(norm->getIntValue("Unknown"), -1);
    EXPECT_EQ(TestContext({}, makeWorkingFolder()).getRegionConfigs({}), nullptr);
}
