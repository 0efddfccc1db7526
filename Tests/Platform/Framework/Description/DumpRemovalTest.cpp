#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TestProjects.h"
#include "TestStandIns.h"

#include <QFile>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

TEST(Dump, AFailureToRemoveWhatItUnpackedNamesTheFile)
{
    const QString file = packed(sample("approved"), "a.quill6");
    // The dump unpacks into the next working folder of this process: a file there that cannot go makes its removal
    // fail.
    const QString last = makeWorkingFolder();
    const QString root = extractFilePath(last.chopped(1));
    const QString next = root + QString::number(extractFileName(last.chopped(1)).toInt() + 1) + u'/';
    writeFile(next + "kept", "");
    std::string failure;
    {
        const Unremovable kept("kept");
        failure = failureOf([&] { QuillDescription::dump(file); });
    }
    EXPECT_TRUE(fileExists(next + "kept"));
    deleteTree(next);
    EXPECT_THAT(failure, AllOf(HasSubstr((file + ": its unpacked copy: cannot remove: ").toStdString()),
                               Not(HasSubstr(": : "))));
}
