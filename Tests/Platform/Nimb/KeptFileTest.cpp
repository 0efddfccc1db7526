// What a replace keeps of the file that it replaces, and what it refuses to replace: a file that another program has
// changed since a write-back read it, and a file that nobody may write.

#include "NimbFileUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

class Folder
{
public:
    QString operator+(const char* name) const { return m_folder.path() + u'/' + QString::fromUtf8(name); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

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

QStringList entriesOf(const Folder& folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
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
    const Folder folder;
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
        EXPECT_EQ(entriesOf(folder), QStringList{"edited"});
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

TEST(KeptFile, AFileThatNobodyMayWriteIsReadOnlyForRootToo)
{
    const Folder folder;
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
            EXPECT_EQ(entriesOf(folder), QStringList{"output"});
        }
    }
}
