/*
 * Runs the host on sample projects of the settlement and estimate modules and checks that amounts
 * survive generating, comparing, upgrading, deleting and exporting. The fixture packs a submitted
 * and an approved project for each test and adds the module to each command that is meant to
 * succeed. Models unpacks a resulting file, so that its units and its tree of nodes can be
 * compared with those of the plain projects. Two further tests expect a refusal, with status 1, a
 * message and no output file: one for a package of another module, one for two units priced in
 * different ways.
 */
#include "QuillDescription.h"
#include "QuillVelaUtils.h"
#include "TestHost.h"
#include "TestPackages.h"
#include "TestPairs.h"
#include "TestServices.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// One row of parameters for HostModule. The samples field is a prefix: "settlement" leads to the
// samples "settlement-submitted" and "settlement-approved".
struct Module
{
    QuillModule module;
    QString samples;
    QString extension;
    QList<int> units; ///< the same in both samples

    // GoogleTest finds this by argument-dependent lookup and prints the module's code in place of
    // the raw bytes of the struct.
    friend void PrintTo(const Module& value, std::ostream* out) { *out << moduleCode(value.module).toStdString(); }
};

/// The models of a project file.
class Models
{
public:
    // The package is unpacked once, here. Later loads read that folder, so a file that a command
    // has written needs a Models of its own.
    explicit Models(const QString& file) : m_folder(unpacked(file) + "VelaFiles/") {}

    VelaModel load(const QString& name) const
    {
        return QuillShareVelaUtils::loadVelaModel(m_folder + name, kLoadPlain);
    }
    VelaModel unit(int id) const { return load(CQuillFileName.arg(id)); }
    // Node 0 is the root of the tree; a unit's node has the same id as its model file.
    VelaRecord node(int id) const { return businessTable(load(CBidFile), ptnBidNode).findByID(id); }

private:
    QString m_folder;
};

class HostModule : public testing::TestWithParam<Module>
{
protected:
    static QString made(const QStringList& arguments)
    {
        return madeByHost(arguments + QStringList{"--module", moduleCode(GetParam().module)});
    }

    static QString plain(const QString& side)
    {
        return packed(sample(GetParam().samples + '-' + side), side + GetParam().extension);
    }

    // Checks an audit against the two plain projects it was made from: first each unit, then the
    // root's sums, then the module and the report references. An audit generated from one project
    // passes that project for both sides.
    static void expectConserved(const QString& auditFile, const QString& submittedFile, const QString& approvedFile)
    {
        const Models audit(auditFile), submitted(submittedFile), approved(approvedFile);
        for (const int id : GetParam().units) {
            SCOPED_TRACE(id);
            EXPECT_THAT(
                conservationFaults(audit.unit(id), {.approved = approved.unit(id), .submitted = submitted.unit(id)}),
                IsEmpty());
            // The same totals are stored twice, in the unit's own model and in its node of the bid
            // file, and an edit has to keep both in step.
            EXPECT_EQ(totalsOf(audit.node(id)), totalsOf(audit.unit(id)));
        }
        // In an audit the plain amount field carries the approved side, while the submitted amount
        // moves to a field of its own; hence the different field names in the next check.
        EXPECT_EQ(audit.node(0).value(pfnAmount), approved.node(0).value(pfnAmount));
        EXPECT_EQ(audit.node(0).value(pfn_SS_Amount), submitted.node(0).value(pfnAmount));
        EXPECT_EQ(valueIfPresent(audit.node(0), pfnJS_ContractAmount),
                  valueIfPresent(approved.node(0), pfnJS_ContractAmount));
        EXPECT_EQ(optionsOf(audit.load(CBidFile)).asInteger(pfnAuditingProductType),
                  static_cast<int>(GetParam().module));
        const ReportReferences references = reportReferences(auditFile);
        // Without entries the check for faults would pass with nothing examined.
        EXPECT_GT(references.entries, 0);
        EXPECT_THAT(references.faults, IsEmpty());
    }

    // GoogleTest builds a new fixture for each test, so each test packs its own pair of projects.
    const QString submitted = plain("submitted");
    const QString approved = plain("approved");
};

TEST_P(HostModule, GeneratesAndComparesWithoutLosingMoney)
{
    // There is no approved project yet, so both sides of the new audit must equal the submitted
    // one.
    expectConserved(made({"generate", submitted}), submitted, submitted);

    const QString audit = made({"compare", submitted, approved});
    expectConserved(audit, submitted, approved);
    // The audit keeps the submitted project whole under "editor", and its dump must match that of
    // the plain file.
    EXPECT_EQ(QuillDescription::dump(audit)["editor"].toObject(), QuillDescription::dump(submitted));
    EXPECT_THAT(runHost({"show", audit}).out, HasSubstr("土建工程"));
}

TEST_P(HostModule, UpgradesAStaleAuditWithoutLosingMoneyAndLeavesACurrentOneAlone)
{
    const QString audit = made({"compare", submitted, approved});
    EXPECT_EQ(QuillDescription::dump(made({"upgrade", audit})), QuillDescription::dump(audit));

    // Packing the dump again gives an audit without a stored hash, as checked below. The upgrade
    // has to bring back the figures and the very hash that the comparison had stored.
    const QString stale = packed(QuillDescription::dump(audit), "stale.tarn6", GetParam().module);
    const QString upgraded = made({"upgrade", stale});
    expectConserved(upgraded, submitted, approved);
    const auto storedHash = [](const QString& file) {
        return QuillIniFile(unpacked(file) + "VelaFiles/" + CConfigIniName)
            .readString(c_sSNTemplate, c_sINTarnBidHashValue);
    };
    EXPECT_EQ(storedHash(stale), "");
    EXPECT_EQ(storedHash(upgraded), storedHash(audit));
}

TEST_P(HostModule, DeletesAndExportsInEveryKindOfUnit)
{
    const QString audit = made({"generate", submitted});
    const Models before(audit);
    for (const int id : GetParam().units) {
        SCOPED_TRACE(id);
        const QString unit = QString::number(id);
        // Deleting item 1 takes its amount from the first total only. If the totals were 300 and
        // 300 and the item came to 100, 200 and 300 must remain, in the unit and in the root
        // alike.
        const qint64 struckOut = totalsOf(businessTable(before.unit(id), ptnFBFXBQItem).findByID(1)).first;
        const auto less = [&](Totals totals) { return Totals(totals.first - struckOut, totals.second); };

        const QString edited = made({"delete", audit, "--unit", unit, "--table", "FBFXBQItem", "--id", "1"});
        const Models after(edited);
        EXPECT_EQ(submittedSideOf(after.unit(id)), submittedSideOf(before.unit(id)));
        EXPECT_EQ(totalsOf(after.unit(id)), less(totalsOf(before.unit(id))));
        EXPECT_EQ(totalsOf(after.node(0)), less(totalsOf(before.node(0))));

        const QString alone = made({"export-unit", edited, "--unit", unit});
        // An exported unit is a file with a single model under CJobFileName, which is why the
        // commands on it take no unit number.
        EXPECT_EQ(totalsOf(Models(made({"upgrade", alone})).load(CJobFileName)), totalsOf(after.unit(id)));
        const QString again = made({"delete", alone, "--table", "FBFXBQItemTitle", "--id", "1"});
        EXPECT_EQ(submittedSideOf(Models(again).load(CJobFileName)), submittedSideOf(before.unit(id)));
    }
}

TEST_P(HostModule, RefusesABudget)
{
    const QString budget = packed(sample("submitted"), "budget.quill6");
    const QString output = makeWorkingFolder() + "audit.tarn6";
    // The command goes through runHost() because made() is for commands that succeed.
    const HostRun run = runHost({"generate", budget, "--module", moduleCode(GetParam().module), "-o", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("budget.quill6: belongs to the module YS"));
    EXPECT_FALSE(fileExists(output));
}

TEST(HostModules, RefuseAUnitPricedByNormAgainstOnePricedByBillInEachModule)
{
    // Builds a root, a building and one unit. The key "2" under "units" ties the given model to
    // the node with BidNodeID 2.
    const auto project = [](const char* unit) {
        return json(R"({"bid": {"BusinessDB": {"BidNode": [{"BidNodeID": 0, "NodeType": 0, "NodeName": "工程"},
            {"BidNodeID": 1, "PID": 0, "NodeType": 1, "NodeName": "楼"},
            {"BidNodeID": 2, "PID": 1, "NodeType": 2, "NodeName": "土建"}]}}, "units": {"2": )" +
                    QByteArray(unit) + "}}");
    };
    // This side is priced by norm (EstiType 2) with 50 + 7 = 57; the approved side is priced by
    // bill (EstiType 1) with 300.
    const QJsonObject submitted = project(R"({"BusinessDB": {"Option": [{"EstiType": 2}], "FBFXNormItem": [
        {"NormItemID": 1, "Code": "1-1", "Quantity": 1, "Rate": 50, "Amount": 50},
        {"NormItemID": 2, "Code": "1-2", "Quantity": 1, "Rate": 7, "Amount": 7}]}})");
    const QJsonObject approved = project(R"({"BusinessDB": {"Option": [{"EstiType": 1}], "FBFXBQItem": [
        {"BQItemID": 1, "Code": "010101001001", "Quantity": 1, "Rate": 300, "Amount": 300}]}})");
    // The budget module is included here, though it has no row among the fixture's parameters.
    for (const auto& [module, extension] :
         {std::pair{QuillModule::Budget, ".quill6"}, std::pair{QuillModule::Settlement, ".jorv6"},
          std::pair{QuillModule::Estimate, ".pexo6"}}) {
        SCOPED_TRACE(extension);
        const QString output = makeWorkingFolder() + "audit.tarn6";
        const HostRun run =
            runHost({"compare", packed(submitted, QString("s") + extension, module),
                     packed(approved, QString("a") + extension, module), "--module", moduleCode(module), "-o", output});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(
            run.err,
            HasSubstr("送审单位工程“土建”为定额计价（EstiType 2），审定单位工程“土建”为清单计价（EstiType 1）"));
        EXPECT_FALSE(fileExists(output));
    }
}

// Each row must list units that exist in both of its samples; only the settlement samples are
// checked for a unit 5.
INSTANTIATE_TEST_SUITE_P(Modules, HostModule,
                         testing::Values(Module{QuillModule::Settlement, "settlement", ".jorv6", {2, 3, 5}},
                                         Module{QuillModule::Estimate, "estimate", ".pexo6", {2, 3}}));

} // namespace
