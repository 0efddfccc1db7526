// What a replace keeps of the file that it replaces, and what it refuses to replace: a file that another program has
// changed since a write-back read it, a file that nobody may write, and one whose owner, group or attributes the new
// file could not be given.

#include "NimbDescriptor.h"
#include "NimbFileUtils.h"
#include "TestAttributes.h"
#include "TestFolders.h"
#include "TestStandIns.h"
#include "TestSupport.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

/// Writes into the file as it stands, as `cp` does to a file that exists: same inode, new content.
void writeInPlace(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

/// Dates the file a while back, so that a change that follows shows in its times whatever the clock's step.
void dateBack(const QString& path)
{
    const timespec aWhileAgo[] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0}, {.tv_sec = 1'000'000'000, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), aWhileAgo, 0), 0);
}

/// How a file is replaced: by a write-back of it, or as an output that exists.
enum class Replace { WriteBack, ExistingOutput };

void replaceFile(const QString& path, Replace replace, const QByteArray& content)
{
    std::optional<NimbWriteBack> writeBack;
    if (replace == Replace::WriteBack) {
        writeBack.emplace(path);
        readInputFile(path);
    }
    writeFileDurably(path, content);
}

} // namespace

TEST(KeptFile, AWriteBackKeepsTheFileThatAnotherProgramChangedInPlaceMeanwhile)
{
    const OutsideFolder folder;
    const QString file = folder + "edited";
    const struct
    {
        const char* change;
        QByteArray content;
    } cases[] = {
        {"a longer content", "another program's content"},
        {"one of the same size", "READ"},
        {"none at all", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        writeFile(file, "read");
        dateBack(file);
        const NimbWriteBack writeBack(file);
        ASSERT_EQ(readInputFile(file), "read");
        writeInPlace(file, c.content);

        EXPECT_THAT(
            failureOf([&] { writeFileDurably(file, "read, edited"); }),
            HasSubstr((file + ": has been changed since it was read, and the edit would overwrite it").toStdString()));
        EXPECT_EQ(readFile(file), c.content);
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"edited"});
    }

    // The file that a write-back wrote is the one that it compares from then on.
    writeFile(file, "0");
    const NimbWriteBack writeBack(file);
    writeFileDurably(file, readInputFile(file) + "1");
    writeInPlace(file, "another program's");
    EXPECT_THAT(failureOf([&] { writeFileDurably(file, "01, edited"); }),
                HasSubstr("has been changed since it was read"));
    EXPECT_EQ(readFile(file), "another program's");
}

TEST(KeptFile, AReplaceKeepsTheOwnerGroupAccessListAndUserAttributesOfTheFile)
{
    const OutsideFolder folder;
    ASSERT_TRUE(keepsAttributes(folder.path()));
    // The folder gives its own list to the files made in it, which a replaced file does not take.
    setAttribute(folder.path(), kDefaultList, accessListWith(kNobody, 07, 0770));
    const TestOwnership shared = givableOwnership(0640);
    const QByteArray readerList = accessListWith(kNobody + 1, 04, 0640);
    const struct
    {
        Replace replace;
        const char* name;
        QMap<QByteArray, QByteArray> attributes;
    } cases[] = {
        {Replace::WriteBack, "edited", {{"user.note", "kept"}, {"user.empty", ""}, {kAccessList, readerList}}},
        {Replace::ExistingOutput, "output", {{"user.note", "kept"}, {kAccessList, readerList}}},
        {Replace::WriteBack, "without-list", {{"user.note", "kept"}}},
        {Replace::ExistingOutput, "bare", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder + c.name;
        writeFile(file, "old");
        ASSERT_EQ(::removexattr(QFile::encodeName(file).constData(), kAccessList), 0) << "inherited from the folder";
        for (auto attribute = c.attributes.begin(); attribute != c.attributes.end(); ++attribute)
            setAttribute(file, attribute.key().constData(), attribute.value());
        setOwnership(file, shared);
        ASSERT_EQ(keptAttributesOf(file), c.attributes);

        replaceFile(file, c.replace, "new");
        EXPECT_EQ(readFile(file), "new");
        EXPECT_EQ(ownershipOf(file), shared);
        EXPECT_EQ(keptAttributesOf(file), c.attributes);
    }

    // A file that the program makes is the writer's, with what the folder gives it.
    writeFileDurably(folder + "made", "new");
    EXPECT_EQ(ownershipOf(folder + "made").owner, ::geteuid());
    EXPECT_TRUE(keptAttributesOf(folder + "made").contains(kAccessList));
}

TEST(KeptFile, AReplaceThatCannotKeepAnAttributeFailsNamingItAndKeepsTheFile)
{
    const OutsideFolder folder;
    ASSERT_TRUE(keepsAttributes(folder.path()));
    const struct
    {
        const char* attribute;
        QByteArray value;
        const char* named;
    } cases[] = {
        {"user.note", "kept", "cannot keep its extended attribute user.note: No space left on device"},
        {kAccessList, accessListWith(kNobody, 06, 0640), "cannot keep its access control list: No space left"},
    };
    for (const Replace replace : {Replace::WriteBack, Replace::ExistingOutput}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.attribute);
            const QString file = folder + "kept";
            writeFile(file, "old");
            setAttribute(file, c.attribute, c.value);
            const Unsettable refused(c.attribute);
            EXPECT_THAT(failureOf([&] { replaceFile(file, replace, "new"); }),
                        HasSubstr((file + ": " + c.named).toStdString()));
            EXPECT_EQ(readFile(file), "old");
            EXPECT_EQ(keptAttributesOf(file).value(c.attribute), c.value);
            EXPECT_EQ(entriesOf(folder.path()), QStringList{"kept"});
        }
    }
}

TEST(KeptFile, AWriterThatMayNotGiveTheFileItsOwnerFailsNamingItAndKeepsTheFile)
{
    if (const QString why = cannotGiveFilesAway(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const OutsideFolder folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QString file = folder + "theirs";
    writeFile(file, "old");
    setOwnership(file, {::geteuid(), ::getegid(), 0666});
    const QString own = folder + "own";
    writeFile(own, "old");
    setOwnership(own, {kNobody, kNoGroup, 0200}); // which its owner may write but not read

    // The child makes no thread, so that nothing that another thread held is left locked in it.
    int pipe[2] = {};
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        std::string told;
        try {
            writeFileDurably(file, "new");
            told = "written";
        } catch (const NimbException& failure) {
            told = failure.message().toStdString();
        }
        try {
            writeFileDurably(own, "new");
        } catch (const NimbException& failure) {
            told += "\nown: " + failure.message().toStdString();
        }
        const bool sent = ::write(pipe[1], told.data(), told.size()) == static_cast<ssize_t>(told.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string told;
    char chunk[512];
    const NimbDescriptor reader(pipe[0]);
    for (ssize_t count = 1; count > 0;) {
        pollfd ready = {.fd = reader.get(), .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, static_cast<int>(kPatience.count())) != 1) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            FAIL() << "waited in vain for the child to write as nobody; it told " << told;
        }
        count = ::read(reader.get(), chunk, sizeof(chunk));
        if (count > 0)
            told.append(chunk, static_cast<size_t>(count));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_THAT(told, HasSubstr((file + ": cannot keep its owner root: Operation not permitted").toStdString()));
    EXPECT_THAT(told, testing::Not(HasSubstr("own: ")));
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(ownershipOf(file), (TestOwnership{::geteuid(), ::getegid(), 0666}));
    EXPECT_EQ(readFile(own), "new");
    EXPECT_EQ(ownershipOf(own), (TestOwnership{kNobody, kNoGroup, 0200}));
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"own", "theirs"}));
}

TEST(KeptFile, AFileThatNobodyMayWriteIsReadOnlyForRootToo)
{
    const OutsideFolder folder;
    const QString file = folder + "output";
    const struct
    {
        mode_t mode;
        bool isReadOnly;
    } cases[] = {
        {0444, true},  {0400, true},  {0000, true},  {0555, true},  {04555, true},
        {0644, false}, {0200, false}, {0020, false}, {0002, false},
    };
    for (const Replace replace : {Replace::WriteBack, Replace::ExistingOutput}) {
        for (const auto& c : cases) {
            // A mode that keeps its owner from reading the file, or from writing one that others may write, stops
            // any writer but root before the check of the mode: what those show is what root is refused, and may do.
            const bool ownerReads = (c.mode & S_IRUSR) != 0;
            const bool ownerWrites = (c.mode & S_IWUSR) != 0;
            if (::geteuid() != 0 && !(ownerReads && (c.isReadOnly || ownerWrites)))
                continue;
            SCOPED_TRACE(c.mode);
            writeFile(file, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
            if (c.isReadOnly) {
                EXPECT_THAT(failureOf([&] { replaceFile(file, replace, "new"); }),
                            HasSubstr((file + ": is read-only").toStdString()));
                EXPECT_EQ(readFile(file), "old");
            } else {
                replaceFile(file, replace, "new");
                EXPECT_EQ(readFile(file), "new");
            }
            EXPECT_EQ(entriesOf(folder.path()), QStringList{"output"});
        }
    }
}
