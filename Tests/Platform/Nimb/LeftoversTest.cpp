#include "NimbFileUtils.h"
#include "NimbZipFile.h"
#include "TestFolders.h"
#include "TestLimits.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <string>

using testing::AllOf;
using testing::HasSubstr;

namespace {

/// While it lives, the process may hold only `count` descriptors open.
class FewDescriptors
{
public:
    explicit FewDescriptors(rlim_t count)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &m_saved), 0);
        const rlimit lowered = {count, m_saved.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    Q_DISABLE_COPY_MOVE(FewDescriptors)

private:
    rlimit m_saved = {};
};

/// Makes `levels` folders named "d", each in the one before, below `folder`, with the file "f" in every hundredth and
/// in the last, and a side branch of `levels` / 10 folders at half the depth: a tree too deep for its path to be named
/// whole. Holds one descriptor at a time.
void makeDeepTree(const QString& folder, int levels)
{
    int current = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(current, 0);
    const auto descend = [&current](const char* name) {
        ASSERT_EQ(::mkdirat(current, name, 0700), 0);
        const int next = ::openat(current, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
        ASSERT_GE(current, 0);
    };
    const auto addFile = [&current] {
        const int file = ::openat(current, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ::close(file);
    };
    for (int level = 1; level <= levels; ++level) {
        descend("d");
        if (level % 100 == 0 || level == levels)
            addFile();
        if (level == levels / 2) {
            const int branchPoint = ::dup(current);
            for (int side = 0; side < levels / 10; ++side)
                descend("side");
            addFile();
            ::close(current);
            current = branchPoint;
        }
    }
    ::close(current);
}

/// The folder that another program moves, as soon as a removal has opened it, and where it goes; null when none is.
std::atomic<const char*> movedName = nullptr;
std::atomic<const char*> movedTo = nullptr;

} // namespace

// Takes the place of the system's own for the whole test program, and hands every call on to it.
extern "C" int openat(int folder, const char* path, int flags, ...)
{
    using Open = int (*)(int, const char*, int, ...);
    static const auto system = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const int opened = system(folder, path, flags, mode);
    if (const char* name = movedName; opened >= 0 && name && std::strcmp(path, name) == 0) {
        const QByteArray self = QFile::encodeName(QFile::symLinkTarget("/proc/self/fd/" + QString::number(opened)));
        EXPECT_EQ(::rename(self.constData(), movedTo.exchange(nullptr)), 0) << self.constData();
        movedName = nullptr;
    }
    return opened;
}

TEST(Removal, GoesBackUpOnlyToTheFolderThatItCameFrom)
{
    const QString folder = makeWorkingFolder();
    writeFile(folder + "tree/in/file", "ours");
    writeFile(folder + "tree/in/deeper/file", "ours");
    writeFile(folder + "tree/other/file", "ours");
    writeFile(folder + "elsewhere/notes", "the user's");
    // While the removal is in it, "in" is moved out of the tree, into a folder of the user's.
    const QByteArray target = QFile::encodeName(folder + "elsewhere/in");
    movedTo = target.constData();
    movedName = "in";
    EXPECT_NO_THROW(deleteTree(folder + "tree"));
    ASSERT_EQ(movedName.load(), nullptr) << "the removal never opened the folder to be moved";

    EXPECT_FALSE(QFileInfo::exists(folder + "tree"));
    // What was moved stays where it went, whatever the removal took from it meanwhile, and so does all beside it.
    EXPECT_EQ(entriesOf(folder + "elsewhere"), (QStringList{"in", "notes"}));
    EXPECT_TRUE(QFileInfo(folder + "elsewhere/in").isDir());
    EXPECT_EQ(readFile(folder + "elsewhere/notes"), "the user's");
}

TEST(Removal, OfATreeDeeperThanTheDescriptorsHoldsFewOfThem)
{
    constexpr rlim_t kDescriptors = 64;
    constexpr int kLevels = 1000;
    const QString folder = makeWorkingFolder();
    writeFile(folder + "kept/a", "a");
    makeDeepTree(folder + "", kLevels);
    // A link far down is taken away, and what it points to stays.
    const QByteArray deepLink = QFile::encodeName(folder) + QByteArray("d/d/d/d/d/to-kept");
    ASSERT_EQ(::symlink(QFile::encodeName(folder + "kept").constData(), deepLink.constData()), 0);
    {
        const FewDescriptors few(kDescriptors);
        EXPECT_NO_THROW(deleteTree(folder + "d"));
    }
    ASSERT_FALSE(QFileInfo::exists(folder + "d"));
    EXPECT_EQ(findFilesRecursively(folder), QStringList{folder + "kept/a"});
}

namespace {

/// An entry's name that lies `folders` folders deep.
QString nameAtDepth(int folders)
{
    QString name;
    for (int level = 0; level < folders; ++level)
        name += QStringLiteral("d/");
    return name + QStringLiteral("f");
}

} // namespace

TEST(ZipFile, AnEntryDeeperThanAnyProjectIsNeitherUnpackedNorPacked)
{
    const int deepest = NimbZipFile::limits().depth;
    const QString folder = makeWorkingFolder();
    writeFile(folder + "content", "x");
    NimbZipFile deep;
    deep.addFile("VelaFiles/Bid.VELA", folder + "content");
    deep.addFile(nameAtDepth(deepest), folder + "content");
    deep.saveToFile(folder + "deepest.quill6");
    NimbZipFile::extract(folder + "deepest.quill6", folder + "deepest");
    EXPECT_EQ(readFile(folder + "deepest/" + nameAtDepth(deepest)), "x");

    deep.addFile(nameAtDepth(deepest + 1), folder + "content");
    EXPECT_THAT(failureOf([&] { deep.saveToFile(folder + "deeper.quill6"); }),
                HasSubstr(QStringLiteral("cannot pack \"d/d/d/").toStdString()));
    EXPECT_FALSE(fileExists(folder + "deeper.quill6"));

    {
        const PackageLimits lifted([&](NimbZipFile::Limits& limits) { limits.depth = deepest + 1; });
        deep.saveToFile(folder + "deeper.quill6");
    }
    const std::string refusal = (folder + "deeper.quill6: the entry \"d/d/d/").toStdString();
    const std::string cause = QStringLiteral("lies %1 folders deep, where a project's files lie at most %2")
                                  .arg(deepest + 1)
                                  .arg(deepest)
                                  .toStdString();
    EXPECT_THAT(failureOf([&] { NimbZipFile::extract(folder + "deeper.quill6", folder + "deeper/"); }),
                AllOf(HasSubstr(refusal), HasSubstr(cause)));
    EXPECT_FALSE(QFileInfo::exists(folder + "deeper"));
    EXPECT_THAT(failureOf([&] { NimbZipFile::readItem(folder + "deeper.quill6", "VelaFiles/Bid.VELA"); }),
                AllOf(HasSubstr(refusal), HasSubstr(cause)));
}
