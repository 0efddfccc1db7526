#include "NimbFileSystem.h"

#include "NimbDescriptor.h"
#include "NimbWorkingFolderRoot.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstring>
#include <memory>

QString systemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString absoluteText(const QString& path)
{
    return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
}

NimbFileRole roleOf(const QString& path, NimbFileRole outside)
{
    return liesInWorkingFolder(path) ? NimbFileRole::WorkingFolder : outside;
}

NimbException fileFailure(const QString& path, const char* action, const QString& cause, NimbFileRole outside,
                          int error)
{
    return NimbException(QStringLiteral("%1: %2: %3").arg(path, QString::fromUtf8(action), cause),
                         {.role = roleOf(path, outside),
                          .file = path,
                          .entry = {},
                          .cause = cause,
                          .error = error,
                          .writing = outside == NimbFileRole::Output});
}

NimbException outputRefusal(const QString& path, const QString& cause, int error)
{
    return NimbException(path + QStringLiteral(": ") + cause, {.role = roleOf(path, NimbFileRole::Output),
                                                               .file = path,
                                                               .entry = {},
                                                               .cause = cause,
                                                               .error = error,
                                                               .writing = true});
}

NimbWriteFailure writeFailure(const QString& path, int error, const QString& action)
{
    return NimbWriteFailure(path, systemCause(error), roleOf(path, NimbFileRole::Output), error, action);
}

NimbException temporaryFolderFailure(const QString& path, const QString& cause, int error)
{
    return NimbException(
        QStringLiteral("TMPDIR %1: cannot hold the working folder: %2").arg(path, cause),
        {.role = NimbFileRole::TemporaryFolder, .file = path, .entry = {}, .cause = cause, .error = error});
}

void writeAll(int descriptor, const QString& path, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t count = ::write(descriptor, data, static_cast<size_t>(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw writeFailure(path, count < 0 ? errno : EIO);
        data += count;
        size -= count;
    }
}

NimbDescriptor openToRead(const QString& path)
{
    const auto failure = [&path](int error) {
        return fileFailure(path, "cannot read", systemCause(error), NimbFileRole::Input, error);
    };
    // Opened first and judged after, by what the descriptor is: whatever a check by name saw, a pipe or a device may
    // have taken the name since, and the open of a pipe without O_NONBLOCK waits for a writer that may never come.
    NimbDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        throw failure(errno);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        throw failure(errno);
    if (!S_ISREG(status.st_mode))
        throw fileFailure(path, "cannot read", QStringLiteral("it is not a regular file"), NimbFileRole::Input);
    // It stays so: the system calls a few files of its own regular whose reads wait for what is yet to come, as the
    // kernel's log does, and a file on a disk is read as ever.
    return file;
}

QByteArray readAll(int descriptor, const QString& path)
{
    QByteArray content;
    constexpr size_t kChunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk.get(), kChunkSize);
        const int error = count < 0 ? errno : 0;
        if (error == EINTR)
            continue;
        // A file whose reads would wait, opened without waiting, is refused rather than waited for (EWOULDBLOCK is
        // the same number).
        if (error == EAGAIN)
            throw fileFailure(path, "cannot read", QStringLiteral("it cannot be read at once"), NimbFileRole::Input,
                              error);
        if (error != 0)
            throw fileFailure(path, "cannot read", systemCause(error), NimbFileRole::Input, error);
        if (count == 0)
            return content;
        content.append(chunk.get(), static_cast<int>(count));
    }
}
