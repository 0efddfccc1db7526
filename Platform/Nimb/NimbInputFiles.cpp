#include "NimbInputFiles.h"

#include "NimbDescriptor.h"
#include "NimbFileIdentity.h"
#include "NimbFileSystem.h"
#include "NimbInputFilesPrivate.h"
#include "NimbWorkingFolderRoot.h"
#include "NimbWriteBackPrivate.h"

#include <QFile>

#include <fcntl.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The inputs of the process, in the order that they were read.
std::mutex inputFilesMutex;
std::vector<NimbKnownFile> inputFiles;

void rememberInput(const QString& path, int descriptor)
{
    const std::optional<NimbFileIdentity> file = identityOf(descriptor, path);
    if (!file || liesInWorkingFolder(path))
        return;
    NimbKnownFile known = knownFile(path, *file);
    const std::scoped_lock lock(inputFilesMutex);
    // A project is read more than once: for its overview, then whole.
    const bool isKnown = std::ranges::any_of(
        inputFiles, [&](const NimbKnownFile& input) { return input.path == path && input.file == known.file; });
    if (!isKnown)
        inputFiles.push_back(std::move(known));
}

} // namespace

NimbException sharingRefusal(const QString& output, const QString& input, NimbSharing sharing)
{
    const QString cause =
        sharing == NimbSharing::HardLink
            ? QStringLiteral("is a hard link to the input %1, and the output needs a name of its own").arg(input)
            : QStringLiteral("is another name for the input %1, which the output would replace").arg(input);
    return outputRefusal(output, cause);
}

std::vector<NimbKnownFile> readInputs()
{
    const std::scoped_lock lock(inputFilesMutex);
    return inputFiles;
}

QByteArray readInputFile(const QString& path)
{
    const NimbDescriptor file(openToRead(path));
    QByteArray content = readAll(file.get(), path);
    rememberInput(path, file.get());
    noteWriteBackRead(file.get(), path, content);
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
        throw sharingRefusal(output, input, NimbSharing::HardLink);
    if (use != NimbOutputUse::WriteBack || !isSameName(output, input))
        throw sharingRefusal(output, input, NimbSharing::OtherName);
}
