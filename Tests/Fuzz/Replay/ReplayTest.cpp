/*
 * Replays stored fixtures through the fuzz targets, with the file name telling whether a target
 * must accept them.
 */
#include "FuzzTargets.h"
#include "NimbFileUtils.h"
#include "TestSupport.h"

namespace {

/// The fixtures named sound-… must be accepted, and all others refused.
void replay(const QString& folder, bool (*target)(const QByteArray&))
{
    const QStringList fixtures = findFilesRecursively(TARN_FUZZ_FIXTURES "/" + folder);
    // A folder that is empty or not found would otherwise pass without one check.
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString& path : fixtures)
        EXPECT_EQ(target(readFile(path)), extractFileName(path).startsWith("sound-")) << path.toStdString();
}

TEST(FuzzFixtures, ModelFiles)
{
    replay("model", fuzzModel);
}

TEST(FuzzFixtures, Packages)
{
    replay("package", fuzzPackage);
}

TEST(FuzzFixtures, Expressions)
{
    replay("expression", fuzzExpression);
}

} // namespace
