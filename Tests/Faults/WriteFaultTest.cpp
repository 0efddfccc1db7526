#include "QuillDescription.h"
#include "TestHost.h"
#include "TestPackages.h"

namespace {

struct Scenario
{
    const char* name;
    /// The command without its output; the input files come second and third.
    QStringList (*command)();
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

QStringList compareSamples()
{
    return {"compare", packed(sample("submitted"), "a.quill6"), packed(sample("approved"), "b.quill6")};
}

const Scenario kScenarios[] = {
    {"compare", compareSamples},
    {"delete",
     []() -> QStringList {
         return {"delete", madeByHost(compareSamples()), "--unit", "2", "--table", "FBFXBQItem", "--id", "2"};
     }},
    {"upgrade",
     []() -> QStringList {
         return {"upgrade", packed(sample("generation4-unit"), "old.tarn4")};
     }},
};

/// Runs a command over an existing output again and again, with the fault one call later each time.
class WriteFault : public testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        for (const QString& argument : std::as_const(m_command)) {
            if (fileExists(argument))
                m_inputs.insert(argument, readFile(argument));
        }
    }

    /// Nothing once the command ends before the fault can fire.
    std::optional<HostRun> runWithFaultAt(int call, QMap<QString, QString> environment = {})
    {
        writeFile(output, kOldOutput);
        const QString mark = makeWorkingFolder() + "fired";
        environment.insert({{"LD_PRELOAD", TARN_FAULT_INJECTOR},
                            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                            {"TARN_FAULT_AT", QString::number(call)},
                            {"TARN_FAULT_MARK", mark}});
        const HostRun run = runHost(m_command + QStringList{"-o", output}, environment);
        for (auto input = m_inputs.begin(); input != m_inputs.end(); ++input)
            EXPECT_TRUE(readFile(input.key()) == input.value()) << "an input changed at call " << call;
        if (directoryExists(mark))
            return run;
        EXPECT_EQ(run.status, 0) << run;
        EXPECT_GT(call, 20) << "too few faults fired";
        EXPECT_NO_THROW(QuillDescription::dump(output));
        return {};
    }

    static constexpr char kOldOutput[] = "last year's audit";
    const QString output = makeWorkingFolder() + "audit.tarn6";

private:
    const QStringList m_command = GetParam().command();
    QMap<QString, QByteArray> m_inputs;
};

} // namespace

TEST_P(WriteFault, IsReportedAndChangesNothing)
{
    // A fault while the inputs are unpacked or worked on is one of TMPDIR, which holds the working folder; from the
    // first write of the output on, it is one of the output. The last, the sync of the output's folder, comes once the
    // new output has its name, and says so.
    const std::string ofOutput = output.toStdString() + ": cannot write: ";
    const std::string ofFolder = output.toStdString() + ": written, but its folder could not be synced: ";
    std::string places;
    for (int call = 1; const auto run = runWithFaultAt(call); ++call) {
        ASSERT_EQ(run->status, 1) << "call " << call << ": " << *run;
        EXPECT_EQ(std::ranges::count(run->err, '\n'), 1) << *run;
        EXPECT_THAT(run->err, testing::HasSubstr("No space left on device")) << "call " << call;
        const bool namesOutput = run->err.find(ofOutput) != std::string::npos;
        const bool namesFolder = run->err.find(ofFolder) != std::string::npos;
        const bool namesTmpdir = run->err.starts_with("tarn-host: TMPDIR /");
        EXPECT_EQ(namesOutput + namesFolder + namesTmpdir, 1) << "call " << call << ": " << run->err;
        places += namesFolder ? 'F' : namesOutput ? 'O' : 'T';
        if (namesFolder)
            EXPECT_NO_THROW(QuillDescription::dump(output)) << "call " << call;
        else
            EXPECT_EQ(readFile(output), kOldOutput) << "call " << call;
        EXPECT_EQ(filesBelow(extractFilePath(output)), QStringList{"audit.tarn6"}) << "call " << call;
    }
    EXPECT_THAT(places, testing::MatchesRegex("T+O+F")) << "T for TMPDIR, O for the output, F for its folder, by call";
}

TEST_P(WriteFault, ThatKillsTheProcessLeavesTheOldOutputOrTheWholeNewOne)
{
    // A killed process cannot remove its working folder, so it gets one that nobody inspects. Beside the output it
    // leaves a new file only when it is killed between the new output's two steps into its name: that file is whole.
    const QString folder = extractFilePath(output);
    int leftBeside = 0;
    for (int call = 1; runWithFaultAt(call, {{"TARN_FAULT_KILLS", "1"}, {"TMPDIR", makeWorkingFolder()}}); ++call) {
        if (readFile(output) != kOldOutput) {
            EXPECT_NO_THROW(QuillDescription::dump(output)) << "call " << call;
        }
        for (const QString& left : filesBelow(folder)) {
            if (left == "audit.tarn6")
                continue;
            ++leftBeside;
            EXPECT_THAT(left.toStdString(), testing::MatchesRegex(R"(\.tarn-[a-z0-9]{6})")) << "call " << call;
            const QString named = folder + "left.tarn6";
            ASSERT_TRUE(renameFile(folder + left, named));
            EXPECT_NO_THROW(QuillDescription::dump(named)) << "call " << call;
            deleteFile(named);
        }
    }
    EXPECT_LE(leftBeside, 1);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WriteFault, testing::ValuesIn(kScenarios));
