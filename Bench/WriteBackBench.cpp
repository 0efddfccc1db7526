#include "NimbFileUtils.h"
#include "TestPackages.h"
#include "TestPairs.h"
#include "WholeProgram.h"

namespace {

constexpr int kLargeBill = 100'000;

/// A deletion written back to a large audit (`delete A -o A`: the lock, the digests of what it read and of what it
/// replaces, and the checks of the folder and the file) against the same deletion written to a new file. The aim is a
/// ratio of at most 1.1.
void writeBackOfALargeProject(benchmark::State& state)
{
    const TestPair pair = billPair(kLargeBill);
    const QStringList compare = host("compare", {packed(projectOf({unitOf(pair.submitted)}), "submitted.quill6"),
                                                 packed(projectOf({unitOf(pair.approved)}), "approved.quill6")});
    if (!Command(compare).run())
        return state.SkipWithError("the audit could not be made");
    const QString audit = compare.last();
    const QStringList deletion = {TARN_HOST, "delete",     audit,  "--unit", "2",
                                  "--table", "FBFXBQItem", "--id", "2",      "-o"};
    reportRatio(state, Command(deletion + QStringList{audit}),
                Command(deletion + QStringList{makeWorkingFolder() + "other.tarn6"}));
}

BENCHMARK(writeBackOfALargeProject)->Apply(wholeProgram);

} // namespace
