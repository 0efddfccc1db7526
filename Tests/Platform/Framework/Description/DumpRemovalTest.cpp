#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TestProjects.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Sets or clears the attribute that keeps a file from being removed, even by root; false when the system will not.
bool setImmutable(const QString& file, bool immutable)
{
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    return done;
}

} // namespace

TEST(Dump, AFailureToRemoveWhatItUnpackedNamesTheFile)
{
    const QString file = packed(sample("approved"), "a.quill6");
    // The dump unpacks into the next working folder of this process: a file there that cannot go makes its removal
    // fail.
    const QString last = makeWorkingFolder();
    const QString root = extractFilePath(last.chopped(1));
    const QString next = root + QString::number(extractFileName(last.chopped(1)).toInt() + 1) + u'/';
    writeFile(next + "kept", "");
    if (!setImmutable(next + "kept", true))
        GTEST_SKIP() << "the system keeps no file from its removal";
    const std::string failure = failureOf([&] { QuillDescription::dump(file); });
    EXPECT_TRUE(setImmutable(next + "kept", false));
    deleteTree(next);
    EXPECT_THAT(failure, AllOf(HasSubstr((file + ": its unpacked copy: cannot remove: ").toStdString()),
                               Not(HasSubstr(": : "))));
}
