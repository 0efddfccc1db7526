#include "NimbKeptAttributes.h"

#include "NimbFileSystem.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

namespace {

constexpr char kUserAttributes[] = "user.";
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";
// Set-ID bits were given to the old content, not to this one, as a write in place would clear them too.
constexpr mode_t kKeptPermissions = 07777 & ~(S_ISUID | S_ISGID);

bool isKept(const QByteArray& attribute)
{
    return attribute.startsWith(kUserAttributes) || attribute == kAccessList || attribute == kDefaultList;
}

QString whatIs(const QByteArray& attribute)
{
    if (attribute == kAccessList)
        return QStringLiteral("its access control list");
    if (attribute == kDefaultList)
        return QStringLiteral("its default access control list");
    return QStringLiteral("its extended attribute ") + QFile::decodeName(attribute);
}

QString userName(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry = {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QFile::decodeName(found->pw_name);
    return QString::number(user);
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry = {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QFile::decodeName(found->gr_name);
    return QString::number(group);
}

/// Asks the size, then reads; a list or a value that grows in between is asked again. Sets `error` on a failure.
QByteArray readGrowing(const std::function<ssize_t(char*, size_t)>& read, int& error)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0) {
            error = size < 0 ? errno : 0;
            return {};
        }
        QByteArray bytes(static_cast<int>(size), Qt::Uninitialized);
        const ssize_t got = read(bytes.data(), static_cast<size_t>(bytes.size()));
        if (got >= 0) {
            bytes.truncate(static_cast<int>(got));
            return bytes;
        }
        if (const int cause = errno; cause != ERANGE) {
            error = cause;
            return {};
        }
    }
}

/// The file that is replaced, as the caller opened it: to read where the writer may, else by its place alone, as for
/// a file that its owner may write but not read, whose attributes are then read through the process's own view of it.
class ReplacedFile
{
public:
    explicit ReplacedFile(int descriptor) : m_descriptor(descriptor)
    {
        if ((::fcntl(descriptor, F_GETFL) & O_PATH) != 0)
            m_place = "/proc/self/fd/" + QByteArray::number(descriptor);
    }

    bool status(struct stat& status) const { return ::fstat(m_descriptor, &status) == 0; }

    /// The attributes that a replace keeps, by name; sets `error` when they cannot be read.
    std::map<QByteArray, QByteArray> keptAttributes(int& error) const
    {
        std::map<QByteArray, QByteArray> kept;
        const QByteArray names = readGrowing([&](char* list, size_t size) { return this->list(list, size); }, error);
        if (error == ENOTSUP) // a file system without attributes keeps none
            error = 0;
        for (const QByteArray& attribute : names.split('\0')) {
            if (error != 0 || !isKept(attribute))
                continue;
            QByteArray value = readGrowing(
                [&](char* bytes, size_t size) { return this->value(attribute.constData(), bytes, size); }, error);
            if (error == ENODATA) // removed meanwhile
                error = 0;
            else if (error == 0)
                kept.emplace(attribute, std::move(value));
        }
        return kept;
    }

private:
    ssize_t list(char* names, size_t size) const
    {
        return m_place.isEmpty() ? ::flistxattr(m_descriptor, names, size)
                                 : ::listxattr(m_place.constData(), names, size);
    }
    ssize_t value(const char* attribute, char* bytes, size_t size) const
    {
        return m_place.isEmpty() ? ::fgetxattr(m_descriptor, attribute, bytes, size)
                                 : ::getxattr(m_place.constData(), attribute, bytes, size);
    }

    int m_descriptor;
    QByteArray m_place; // for a file open by its place only
};

void keepAttributes(const std::map<QByteArray, QByteArray>& attributes, int written, const QString& path)
{
    for (const auto& [attribute, value] : attributes) {
        if (::fsetxattr(written, attribute.constData(), value.constData(), static_cast<size_t>(value.size()), 0) != 0) {
            const int error = errno;
            throw writeFailure(path, error, QStringLiteral("cannot keep ") + whatIs(attribute));
        }
    }
    // A new file takes the list that its folder gives, which the old one may not have had.
    if (!attributes.contains(kAccessList) && ::fremovexattr(written, kAccessList) != 0) {
        if (const int error = errno; error != ENODATA && error != ENOTSUP)
            throw writeFailure(path, error, QStringLiteral("cannot keep ") + whatIs(kAccessList));
    }
}

/// The owner first: a change of owner clears set-ID bits, and the permissions follow it.
void keepOwnerAndPermissions(const struct stat& old, int written, const QString& path)
{
    struct stat now = {};
    if (::fstat(written, &now) != 0)
        throw writeFailure(path);
    if (now.st_uid != old.st_uid && ::fchown(written, old.st_uid, static_cast<gid_t>(-1)) != 0) {
        const int error = errno;
        throw writeFailure(path, error, QStringLiteral("cannot keep its owner ") + userName(old.st_uid));
    }
    if (now.st_gid != old.st_gid && ::fchown(written, static_cast<uid_t>(-1), old.st_gid) != 0) {
        const int error = errno;
        throw writeFailure(path, error, QStringLiteral("cannot keep its group ") + groupName(old.st_gid));
    }
    if (::fchmod(written, old.st_mode & kKeptPermissions) != 0)
        throw writeFailure(path);
}

} // namespace

void keepAttributesOf(int replaced, int written, const QString& path)
{
    const ReplacedFile file(replaced);
    struct stat old = {};
    if (!file.status(old))
        throw writeFailure(path, errno, QStringLiteral("cannot read what it keeps"));
    int error = 0;
    const std::map<QByteArray, QByteArray> attributes = file.keptAttributes(error);
    if (error != 0)
        throw writeFailure(path, error, QStringLiteral("cannot read its extended attributes"));
    keepAttributes(attributes, written, path);
    keepOwnerAndPermissions(old, written, path);
}
