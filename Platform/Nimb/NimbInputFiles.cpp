#include "NimbInputFiles.h"

#include "NimbDescriptor.h"
#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbWorkingFolderRoot.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

std::optional<NimbFileStatus> statusOf(int folder, const char* name, int flags, const QString& path)
{
    constexpr unsigned kAsked = STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME | STATX_CTIME;
    struct statx status = {};
    if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, kAsked, &status) != 0) {
        // Names that lead to no file; the write or the reading that follows says why.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            return std::nullopt;
        throw fileFailure(path, "cannot tell which file it is", systemCause(error), NimbFileRole::Input, error);
    }
    NimbFileIdentity identity{
        .device = makedev(status.stx_dev_major, status.stx_dev_minor), .inode = status.stx_ino, .born = std::nullopt};
    if ((status.stx_mask & STATX_BTIME) != 0)
        identity.born = {status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
    const NimbFileStamp stamp{.size = static_cast<qint64>(status.stx_size),
                              .modified = {status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec},
                              .changed = {status.stx_ctime.tv_sec, status.stx_ctime.tv_nsec}};
    return NimbFileStatus{identity, stamp};
}

std::optional<NimbFileIdentity> identityOf(int folder, const char* name, int flags, const QString& path)
{
    const std::optional<NimbFileStatus> status = statusOf(folder, name, flags, path);
    return status ? std::optional(status->identity) : std::nullopt;
}

std::optional<NimbFileIdentity> identityOf(int descriptor, const QString& path)
{
    return identityOf(descriptor, "", AT_EMPTY_PATH, path);
}

std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

const char* folderOrCurrent(const QByteArray& folder)
{
    return folder.isEmpty() ? "." : folder.constData();
}

std::optional<NimbNameIdentity> nameIdentity(const QByteArray& path)
{
    const auto [folder, name] = splitPath(path);
    const std::optional<NimbFileIdentity> identity =
        identityOf(AT_FDCWD, folderOrCurrent(folder), 0, QFile::decodeName(path));
    if (!identity || name.isEmpty() || name == "." || name == "..")
        return std::nullopt;
    return NimbNameIdentity{*identity, name};
}

QByteArray followedPath(QByteArray path, int& error)
{
    constexpr int kMostLinks = 40; // the system's own bound
    for (int hops = 0;; ++hops) {
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (hops == kMostLinks) {
            error = ELOOP;
            return {};
        }
        QByteArray target(static_cast<int>(status.st_size) + 1, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        if (size < 0 || size >= target.size()) { // changed meanwhile: look again
            continue;
        }
        target.truncate(static_cast<int>(size));
        path = target.startsWith('/') ? target : splitPath(path).first + target;
    }
}

namespace {

/// A file that the process read from outside, or edits in place: as it was opened, under the name that it was read by,
/// and under the name that the links of that name lead to, which a rename would replace.
struct KnownFile
{
    QString path;
    NimbFileIdentity file;
    std::optional<NimbNameIdentity> name;
    std::optional<NimbNameIdentity> followedName;
    std::optional<NimbFileStamp> stamp; ///< of a write-back's file, as it began or last wrote it
};

KnownFile knownFile(const QString& path, const NimbFileIdentity& file)
{
    const QByteArray given = QFile::encodeName(path);
    int error = 0;
    const QByteArray followed = followedPath(given, error);
    return {path, file, nameIdentity(given), error == 0 ? nameIdentity(followed) : std::nullopt, std::nullopt};
}

// The inputs of the process and the write-backs under way, by descriptor, which is unique while it is open.
std::mutex knownFilesMutex;
std::vector<KnownFile> inputFiles;
std::map<int, KnownFile> writeBacks;

void rememberInput(const QString& path, int descriptor)
{
    const std::optional<NimbFileIdentity> file = identityOf(descriptor, path);
    if (!file || liesInWorkingFolder(path))
        return;
    KnownFile known = knownFile(path, *file);
    const std::scoped_lock lock(knownFilesMutex);
    // A project is read more than once: for its overview, then whole.
    const bool isKnown = std::ranges::any_of(
        inputFiles, [&](const KnownFile& input) { return input.path == path && input.file == known.file; });
    if (!isKnown)
        inputFiles.push_back(std::move(known));
}

/// How an output shares an input's file.
enum class Sharing {
    HardLink,  ///< another name of the file, which a rename would part from it
    OtherName, ///< a name that leads to the input's own name, which a rename would replace
};

NimbException changedMeanwhile(const QString& output, const char* change)
{
    const QString cause = QStringLiteral("has been %1 since it was read, and the edit would overwrite it").arg(change);
    return NimbException(
        output + QStringLiteral(": ") + cause,
        {.role = NimbFileRole::Output, .file = output, .entry = {}, .cause = cause, .error = 0, .writing = true});
}

NimbException sharingRefusal(const QString& output, const QString& input, Sharing sharing)
{
    const QString cause =
        sharing == Sharing::HardLink
            ? QStringLiteral("is a hard link to the input %1, and the output needs a name of its own").arg(input)
            : QStringLiteral("is another name for the input %1, which the output would replace").arg(input);
    return NimbException(
        output + QStringLiteral(": ") + cause,
        {.role = NimbFileRole::Output, .file = output, .entry = {}, .cause = cause, .error = 0, .writing = true});
}

} // namespace

void beginWriteBack(int descriptor, const QString& path, const NimbFileIdentity& file)
{
    KnownFile known = knownFile(path, file);
    // Taken before the file is read, so that whatever another program writes into it from now on shows at the replace.
    if (const std::optional<NimbFileStatus> status = statusOf(descriptor, "", AT_EMPTY_PATH, path))
        known.stamp = status->stamp;
    const std::scoped_lock lock(knownFilesMutex);
    writeBacks.insert_or_assign(descriptor, std::move(known));
}

void endWriteBack(int descriptor)
{
    const std::scoped_lock lock(knownFilesMutex);
    writeBacks.erase(descriptor);
}

bool isHeldByWriteBack(const NimbFileIdentity& file)
{
    const std::scoped_lock lock(knownFilesMutex);
    return std::ranges::any_of(writeBacks, [&](const auto& entry) { return entry.second.file == file; });
}

void checkReplacedSparesInputs(int folder, const QByteArray& name, const QString& output)
{
    struct stat own = {};
    // One look gives the file and its stamp, so that the stamp is of the file that the name leads to.
    const std::optional<NimbFileStatus> replacedStatus = statusOf(folder, name.constData(), 0, output);
    if (!replacedStatus || ::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::optional<NimbFileIdentity> replaced = replacedStatus->identity;
    const std::optional<NimbFileIdentity> folderIdentity = identityOf(folder, output);
    const std::optional<NimbNameIdentity> replacedName =
        folderIdentity ? std::optional(NimbNameIdentity{*folderIdentity, name}) : std::nullopt;
    const std::optional<NimbNameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const bool isLinkNow = S_ISLNK(own.st_mode); // the output became a link since the write began

    const std::scoped_lock lock(knownFilesMutex);
    // A write-back edits the file that it read: one that another program has put in its place since then is kept.
    const bool isReplacedMeanwhile = std::ranges::any_of(writeBacks, [&](const auto& entry) {
        return outputName && entry.second.name == outputName && !(entry.second.file == *replaced);
    });
    if (isReplacedMeanwhile)
        throw changedMeanwhile(output, "replaced");
    // And one that another program has written into, as `cp` does, is kept as well.
    const bool isChangedMeanwhile = std::ranges::any_of(writeBacks, [&](const auto& entry) {
        const KnownFile& writeBack = entry.second;
        return outputName && writeBack.name == outputName && writeBack.stamp &&
               !(*writeBack.stamp == replacedStatus->stamp);
    });
    if (isChangedMeanwhile)
        throw changedMeanwhile(output, "changed");
    std::vector<const KnownFile*> known;
    known.reserve(inputFiles.size() + writeBacks.size());
    for (const KnownFile& input : inputFiles)
        known.push_back(&input);
    for (const auto& [descriptor, writeBack] : writeBacks)
        known.push_back(&writeBack);
    for (const KnownFile* input : known) {
        if (!(input->file == *replaced))
            continue;
        const bool replacesInput = isLinkNow || (replacedName && replacedName == input->followedName);
        if (!replacesInput)
            throw sharingRefusal(output, input->path, Sharing::HardLink);
        const bool isWriteBack = std::ranges::any_of(writeBacks, [&](const auto& entry) {
            return entry.second.file == *replaced && outputName && entry.second.name == outputName;
        });
        if (isLinkNow || !isWriteBack)
            throw sharingRefusal(output, input->path, Sharing::OtherName);
    }
}

void heldFileReplaced(const QString& output, int descriptor)
{
    const std::optional<NimbNameIdentity> outputName = nameIdentity(QFile::encodeName(output));
    const std::optional<NimbFileStatus> written = statusOf(descriptor, "", AT_EMPTY_PATH, output);
    if (!outputName || !written)
        return;
    const std::scoped_lock lock(knownFilesMutex);
    for (auto& [held, writeBack] : writeBacks) {
        // The number stays the write-back's key; closing the old file in the same step gives up its lock.
        if (writeBack.name == outputName && ::dup3(descriptor, held, O_CLOEXEC) == held) {
            writeBack.file = written->identity;
            writeBack.stamp = written->stamp;
        }
    }
}

QByteArray readInputFile(const QString& path)
{
    const NimbDescriptor file(openToRead(path));
    QByteArray content = readAll(file.get(), path);
    rememberInput(path, file.get());
    return content;
}

bool isSameName(const QString& one, const QString& other)
{
    const std::optional<NimbNameIdentity> name = nameIdentity(QFile::encodeName(one));
    return name && name == nameIdentity(QFile::encodeName(other));
}

void checkOutputSparesInput(const QString& output, const QString& input, NimbOutputUse use)
{
    const QByteArray out = QFile::encodeName(output);
    const QByteArray in = QFile::encodeName(input);
    const std::optional<NimbFileIdentity> outputFile = identityOf(AT_FDCWD, out.constData(), 0, output);
    const std::optional<NimbFileIdentity> inputFile = identityOf(AT_FDCWD, in.constData(), 0, input);
    if (!outputFile || !inputFile || !(*outputFile == *inputFile))
        return;
    int error = 0;
    const std::optional<NimbNameIdentity> outputFollowed = nameIdentity(followedPath(out, error));
    const std::optional<NimbNameIdentity> inputFollowed = nameIdentity(followedPath(in, error));
    if (error == 0 && outputFollowed && outputFollowed != inputFollowed)
        throw sharingRefusal(output, input, Sharing::HardLink);
    if (use != NimbOutputUse::WriteBack || !isSameName(output, input))
        throw sharingRefusal(output, input, Sharing::OtherName);
}
