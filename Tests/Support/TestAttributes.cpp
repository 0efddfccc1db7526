/*
 * Sets and reads a file's owner, mode, extended attributes and access control lists through the
 * system calls, so that tests can compare them before and after a replace. Access lists are built
 * byte by byte in the form the system stores and are written like any other attribute. Failed
 * calls are reported as test failures with the system's reason; keepsAttributes() instead returns
 * its finding, so that the caller decides.
 */
#include "TestAttributes.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace {

QByteArray systemName(const QString& path)
{
    return QFile::encodeName(path);
}

// The system's layout of an access control list: a version, then entries of a tag, permissions and an ID.
constexpr quint32 kListVersion = 2;
constexpr quint16 kOwnerEntry = 0x01;
constexpr quint16 kUserEntry = 0x02;
constexpr quint16 kGroupEntry = 0x04;
constexpr quint16 kMaskEntry = 0x10;
constexpr quint16 kOtherEntry = 0x20;
constexpr quint32 kNoId = 0xffffffff;

void appendLittleEndian(QByteArray& bytes, auto value)
{
    const auto stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof(stored));
}

void appendEntry(QByteArray& list, quint16 tag, mode_t permissions, quint32 id = kNoId)
{
    appendLittleEndian(list, tag);
    // Only the lowest three bits count, so callers may pass a mode merely shifted: 0640 >> 3 is
    // 064, which leaves 4.
    appendLittleEndian(list, static_cast<quint16>(permissions & 07));
    appendLittleEndian(list, id);
}

} // namespace

std::ostream& operator<<(std::ostream& stream, const TestOwnership& ownership)
{
    // The zero is written by hand, as std::oct adds none; std::dec then restores the stream for
    // later numbers.
    return stream << ownership.owner << ':' << ownership.group << " 0" << std::oct << ownership.mode << std::dec;
}

QString cannotGiveFilesAway()
{
    return ::geteuid() == 0 ? QString() : QStringLiteral("only root may give a file to another user");
}

TestOwnership givableOwnership(mode_t mode)
{
    if (cannotGiveFilesAway().isEmpty())
        return {kNobody, kNoGroup, mode};
    return {::geteuid(), ::getegid(), mode};
}

TestOwnership ownershipOf(const QString& path)
{
    struct stat status = {};
    // ASSERT_EQ cannot be used in a function that returns a value. After a failure the zeroed
    // status is returned.
    EXPECT_EQ(::stat(systemName(path).constData(), &status), 0) << path.toStdString();
    return {status.st_uid, status.st_gid, static_cast<mode_t>(status.st_mode & 07777)};
}

void setOwnership(const QString& path, const TestOwnership& ownership)
{
    // The owner has to come first, because chown may clear the set-ID bits that chmod then sets. A
    // failed assertion leaves only this helper, not the calling test.
    ASSERT_EQ(::chown(systemName(path).constData(), ownership.owner, ownership.group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(systemName(path).constData(), ownership.mode), 0) << std::strerror(errno);
}

QMap<QByteArray, QByteArray> keptAttributesOf(const QString& path)
{
    const QByteArray file = systemName(path);
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(file.constData(), names.data(), names.size());
    EXPECT_GE(size, 0) << std::strerror(errno);
    // A failed call gives -1, which is cut to an empty list. A list longer than the buffer fails
    // in the same way.
    names.truncate(static_cast<int>(std::max<ssize_t>(size, 0)));
    QMap<QByteArray, QByteArray> attributes;
    for (const QByteArray& name : names.split('\0')) {
        // Other attributes, such as security labels, belong to the system and are passed over, as
        // is the empty piece after the last terminator.
        if (!name.startsWith("user.") && name != kAccessList && name != kDefaultList)
            continue;
        QByteArray value(65536, '\0');
        const ssize_t length = ::getxattr(file.constData(), name.constData(), value.data(), value.size());
        EXPECT_GE(length, 0) << name.toStdString() << ": " << std::strerror(errno);
        value.truncate(static_cast<int>(std::max<ssize_t>(length, 0)));
        attributes.insert(name, value);
    }
    return attributes;
}

void setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    // With flags of 0 the attribute is created or replaced, whichever applies.
    ASSERT_EQ(::setxattr(systemName(path).constData(), name, value.constData(), value.size(), 0), 0)
        << name << ": " << std::strerror(errno);
}

QByteArray accessListWith(uid_t user, mode_t userMode, mode_t mode)
{
    QByteArray list;
    appendLittleEndian(list, kListVersion);
    // The system wants the entries in this order. For mode 0640 and userMode 04 they hold 6, 4, 4,
    // 4 and 0. The mask limits the named user, so a userMode beyond the group bits has no full
    // effect.
    appendEntry(list, kOwnerEntry, mode >> 6);
    appendEntry(list, kUserEntry, userMode, user);
    appendEntry(list, kGroupEntry, mode >> 3);
    appendEntry(list, kMaskEntry, mode >> 3);
    appendEntry(list, kOtherEntry, mode);
    return list;
}

testing::AssertionResult keepsAttributes(const QString& folder)
{
    const QString probe = folder + "/.attribute-probe";
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return testing::AssertionFailure() << "cannot make a file in " << folder.toStdString();
    file.close();
    const QByteArray name = systemName(probe);
    // The list names a user besides the owner, so it says more than plain mode bits could hold.
    const QByteArray list = accessListWith(kNobody, 04, 0640);
    const char* missing = nullptr;
    if (::setxattr(name.constData(), "user.probe", "1", 1, 0) != 0)
        missing = "no user attributes: ";
    else if (::setxattr(name.constData(), kAccessList, list.constData(), list.size(), 0) != 0)
        missing = "no access control lists: ";
    // Taken before the probe is removed, since that may change errno. It means something only if a
    // call has failed.
    const int error = errno;
    QFile::remove(probe);
    if (!missing)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the test needs a TMPDIR that keeps user attributes and access control lists; its file system has "
           << missing << std::strerror(error);
}
