/*
 * Feeds damaged bytes and readable but senseless models to the engine and to the host program, and
 * accepts two outcomes: a proper refusal, or a result that is still right. The two damage sweeps
 * work in the test process on a package and on a model file. The parameterized test makes one edit
 * to a model inside a package, runs host commands on it, and compares the sums of a finished audit
 * with those of the submitted file.
 */
#include "QuillDescription.h"
#include "QuillVelaUtils.h"
#include "TestHost.h"
#include "TestPackages.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

namespace {

/// `read` must throw, or give what it gives for the sound bytes.
template <typename Read>
void sweepDamage(const QByteArray& sound, Read read)
{
    // Each place gets three kinds of damage: bytes overwritten, bytes cut out, and the rest cut
    // off. That makes 450 readings.
    constexpr int kPlaces = 150;
    const auto expected = read(sound);
    int refused = 0;
    for (int place = 0; place < kPlaces; ++place) {
        // Spreads the places evenly: with 3000 bytes they lie 20 apart, from 0 to 2980. Place 0
        // cuts the input down to nothing, so empty input is covered too.
        const int at = place * sound.size() / kPlaces;
        // Lengths run from 1 to 40 and start over. The minimum keeps the range inside the bytes:
        // place 149 of 3000 bytes asks for 30, and 20 are left.
        const int length = std::min(1 + place % 40, sound.size() - at);
        for (const QByteArray& damaged :
             {QByteArray(sound).replace(at, length, QByteArray(length, place % 2 ? '\0' : '\xFF')),
              QByteArray(sound).remove(at, length), sound.left(at)}) {
            try {
                EXPECT_TRUE(read(damaged) == expected) << "other content after damage at " << at;
            } catch (const NimbException&) {
                // These two types count as a refusal. Another exception leaves the sweep and fails
                // the test.
                ++refused;
            } catch (const VelaException&) {
                ++refused;
            }
        }
    }
    // More than 150 of the 450 must be refused; otherwise a `read` that hardly looks at its input
    // would pass.
    EXPECT_GT(refused, kPlaces);
}

void removeTable(const VelaModel& model, const QString& name)
{
    const VelaModeScope schema(model, VelaMode::Schema);
    model.database(0).removeTable(businessTable(model, name));
}

// The field is removed and added anew as text, then filled in each row, so that code which asks
// for a number meets a word.
void retypeAsText(const VelaTable& table, const QString& field, const QString& text)
{
    const VelaModeScope schema(table.model(), VelaMode::Schema);
    table.schema().removeField(field);
    table.schema().addField(VelaFieldKind::Data, field, VelaDataType::Text);
    for (const VelaRecord& row : table.records())
        row.setAsString(field, text);
}

// Makes two neighbouring rows each other's parent, so a walk up the tree from either does not end.
// The table needs at least `first` + 2 rows; the bid nodes start at 1 to leave row 0 out of the
// cycle.
void makeCycle(const VelaTable& table, int first = 0)
{
    table.record(first).setAsInteger(pfnPID, table.record(first + 1).id());
    table.record(first + 1).setAsInteger(pfnPID, table.record(first).id());
}

// One senseless edit, the model file below VelaFiles/ that it goes to, and the name it has in test
// output. `edit` is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Nonsense
{
    const char* name;
    const char* file;
    void (*edit)(const VelaModel&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const Nonsense& nonsense, std::ostream* out)
{
    *out << nonsense.name;
}

constexpr char kBid[] = "Bid.VELA";
// The model of node 2, which is why the commands below say --unit 2.
constexpr char kUnit[] = "Quill_2.VELA";

// Each entry spoils one thing and leaves the rest sound, so a failure points at one rule. The ID
// 999 stands for a row that does not exist.
const Nonsense kNonsense[] = {
    {"node_cycle", kBid, [](const VelaModel& m) { makeCycle(businessTable(m, ptnBidNode), 1); }},
    {"no_root", kBid, [](const VelaModel& m) { businessTable(m, ptnBidNode).record(0).setAsInteger(pfnNodeType, 1); }},
    {"node_without_parent", kBid,
     [](const VelaModel& m) { businessTable(m, ptnBidNode).findByID(2).setAsInteger(pfnPID, 999); }},
    {"unit_below_a_unit", kBid,
     [](const VelaModel& m) { businessTable(m, ptnBidNode).findByID(3).setAsInteger(pfnPID, 2); }},
    {"no_node_table", kBid, [](const VelaModel& m) { removeTable(m, ptnBidNode); }},
    {"no_bid_summary", kBid, [](const VelaModel& m) { removeTable(m, ptnSummary); }},
    {"node_type_as_text", kBid,
     [](const VelaModel& m) { retypeAsText(businessTable(m, ptnBidNode), pfnNodeType, "many"); }},
    {"title_cycle", kUnit, [](const VelaModel& m) { makeCycle(businessTable(m, ptnFBFXBQItemTitle)); }},
    {"norm_item_cycle", kUnit, [](const VelaModel& m) { makeCycle(businessTable(m, ptnFBFXNormItem)); }},
    {"measure_item_cycle", kUnit, [](const VelaModel& m) { makeCycle(businessTable(m, ptnCSXMMeasureItem)); }},
    {"item_without_title", kUnit,
     [](const VelaModel& m) { businessTable(m, ptnFBFXBQItem).record(1).setAsInteger(pfnBQItemTitleID, 999); }},
    {"norm_item_without_item", kUnit,
     [](const VelaModel& m) { businessTable(m, ptnFBFXNormItem).record(0).setAsInteger(pfnBQItemID, 999); }},
    {"measure_item_without_parent", kUnit,
     [](const VelaModel& m) { businessTable(m, ptnCSXMMeasureItem).record(1).setAsInteger(pfnPID, 999); }},
    {"detail_without_resource", kUnit,
     [](const VelaModel& m) { businessTable(m, ptnFBFXLMMDetail).record(0).setAsInteger(pfnResID, 999); }},
    {"no_title_table", kUnit, [](const VelaModel& m) { removeTable(m, ptnFBFXBQItemTitle); }},
    {"no_resource_table", kUnit, [](const VelaModel& m) { removeTable(m, ptnResource); }},
    {"no_option_table", kUnit, [](const VelaModel& m) { removeTable(m, ptnOption); }},
    {"no_unit_summary", kUnit, [](const VelaModel& m) { removeTable(m, ptnSummary); }},
    {"rate_as_text", kUnit, [](const VelaModel& m) { retypeAsText(businessTable(m, ptnFBFXBQItem), pfnRate, "dear"); }},
    {"total_refers_to_itself", kUnit,
     [](const VelaModel& m) { businessTable(m, ptnSummary).record(0).setExpression(pfnBaseAmount, "Amount + 1"); }},
    {"quantity_refers_to_itself", kUnit,
     [](const VelaModel& m) {
         businessTable(m, ptnFBFXBQItem).record(1).setExpression(pfnQuantityExpr, "QuantityExpr");
     }},
};

VelaModel modelIn(const QString& file, const QString& name)
{
    return QuillShareVelaUtils::loadVelaModel(unpacked(file) + "VelaFiles/" + name, kLoadSource);
}

double sumOf(const VelaTable& table, const QString& field)
{
    double sum = 0;
    for (const VelaRecord& row : table.records())
        sum += row.asFloat(field);
    return sum;
}

class SenselessContent : public testing::TestWithParam<Nonsense>
{
protected:
    static QString spoiled(const QString& file)
    {
        return altered(file, [](const QString& folder) {
            editModelFile(folder + "VelaFiles/" + GetParam().file, GetParam().edit);
        });
    }

    /// A failure in one line, or an audit with all the rows and the total that were submitted.
    void expectErrorOrSoundResult(const QStringList& command, const QString& submitted) const
    {
        SCOPED_TRACE(command.join(' ').toStdString());
        const QString audit = makeWorkingFolder() + "audit.tarn6";
        // With --yes, compare does not stop at a question about the pair. The other commands go
        // without it; generate, for one, would end as wrong usage.
        const QStringList answer = command.first() == "compare" ? QStringList{"--yes"} : QStringList{};
        const HostRun run = runHost(command + answer + QStringList{"-o", audit});
        if (run.status != 0) {
            // A refusal is status 1, one line of message and no output file. A crash or a usage
            // error has another status and fails here.
            EXPECT_TRUE(run.status == 1 && std::ranges::count(run.err, '\n') == 1 && !fileExists(audit)) << run;
            return;
        }
        // The command succeeded, so the nonsense must have done no harm: in each table the
        // pfn_SS_Amount column of the audit has to add up to pfnAmount of the submitted file. A
        // lost or doubled row would change the sum.
        const VelaModel unit = modelIn(audit, kUnit);
        const VelaModel plain = modelIn(submitted, kUnit);
        for (const QString& table : {ptnFBFXBQItem, ptnFBFXNormItem, ptnCSXMMeasureItem}) {
            EXPECT_NEAR(sumOf(businessTable(unit, table), pfn_SS_Amount), sumOf(businessTable(plain, table), pfnAmount),
                        0.001)
                << table.toStdString();
        }
        const VelaTable nodes = businessTable(modelIn(audit, kBid), ptnBidNode);
        // The figure of node 0 must be the sum over the nodes of type 2, however the tree was
        // bent.
        EXPECT_NEAR(nodes.findByID(0).asFloat(pfn_SS_Amount),
                    nodes.evalExpr("BidNode._SS_Amount[NodeType = 2].SUM").toDouble(), 0.001);
        // Without this, an audit whose figures had all become 0 would satisfy the equation above.
        EXPECT_GT(nodes.findByID(2).asFloat(pfn_SS_Amount), 0);
        EXPECT_LE(runHost({"show", audit, "--unit", "2"}).status, 1);
    }

    const QString submitted = packed(sample("submitted"), "a.quill6");
    const QString approved = packed(sample("approved"), "b.quill6");
};

} // namespace

TEST(Damage, AcrossAPackageGivesAnErrorOrTheSameContent)
{
    const QString file = packed(standAlone(oneItemUnit(100)), "unit.quill6");
    // The description is read from a path, so each damaged copy overwrites the same file first.
    sweepDamage(readFile(file), [&](const QByteArray& bytes) {
        writeFile(file, bytes);
        return QuillDescription::dump(file);
    });
}

TEST(Damage, AcrossAModelFileGivesAnErrorOrTheSameContent)
{
    const VelaModel unit = modelIn(packed(sample("submitted"), "a.quill6"), kUnit);
    // Descriptions are compared, not bytes, so damage that leaves the content as it was may be
    // accepted.
    sweepDamage(VelaModelFile::toBytes(unit), [](const QByteArray& bytes) {
        return QuillDescription::describeModel(VelaModelFile::fromBytes(bytes));
    });
}

TEST_P(SenselessContent, GivesAClearErrorOrASoundResult)
{
    const QString badSubmitted = spoiled(submitted);
    expectErrorOrSoundResult({"generate", badSubmitted}, badSubmitted);
    expectErrorOrSoundResult({"compare", badSubmitted, approved}, badSubmitted);
    // Here the approved side is spoiled and the submitted one sound, so the sums are held against
    // `submitted`.
    expectErrorOrSoundResult({"compare", submitted, spoiled(approved)}, submitted);

    // The audit is made from sound input and spoiled afterwards, so that delete, not generate,
    // meets the nonsense. A deleted row stays in the audit as audited out, and the sums must still
    // match the submitted file.
    const QString badAudit = spoiled(madeByHost({"generate", submitted}));
    expectErrorOrSoundResult({"delete", badAudit, "--unit", "2", "--table", "FBFXBQItem", "--id", "1"}, submitted);
}

INSTANTIATE_TEST_SUITE_P(Sweep, SenselessContent, testing::ValuesIn(kNonsense));
