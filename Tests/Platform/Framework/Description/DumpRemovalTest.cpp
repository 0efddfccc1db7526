#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TestPackages.h"
#include "TestProjects.h"
#include "TestStandIns.h"

#include <QFile>
#include <QRegularExpression>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

TEST(Dump, AFailureToRemoveWhatItUnpackedNamesTheFile)
{
    // The package holds an entry that cannot go, wherever the dump unpacks it, so its removal fails.
    const QString file = altered(packed(sample("approved"), "a.quill6"),
                                 [](const QString& folder) { writeFile(folder + "kept.txt", "kept"); });
    const QString root = extractFilePath(makeWorkingFolder().chopped(1));
    const auto keptCopies = [&] { return findFilesRecursively(root).filter(QRegularExpression("/kept\\.txt$")); };
    const QStringList before = keptCopies();
    std::string failure;
    {
        const Unremovable kept("kept.txt");
        failure = failureOf([&] { QuillDescription::dump(file); });
    }
    EXPECT_THAT(failure, AllOf(HasSubstr((file + ": its unpacked copy: cannot remove: ").toStdString()),
                               Not(HasSubstr(": : "))));
    // The copy that could not go is the dump's: the rest of it went.
    QStringList left = keptCopies();
    for (const QString& copy : before)
        left.removeOne(copy);
    ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
    const QString unpacked = extractFilePath(left.first());
    EXPECT_EQ(filesBelow(unpacked), QStringList{"kept.txt"});
    deleteTree(unpacked);
}
