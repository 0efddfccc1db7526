#pragma once

// What a file carries beside its content, as the tests set and read it: its owner, group and mode, its extended
// attributes of the user's namespace, and its access control lists, which the system keeps as attributes too.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <sys/types.h>

/// The user and the group that own nothing: the owners of a file that the writer, root, does not own.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

/// The name under which the system keeps a file's access control list.
inline constexpr char kAccessList[] = "system.posix_acl_access";
/// The list that a folder gives to the files made in it.
inline constexpr char kDefaultList[] = "system.posix_acl_default";

struct TestOwnership
{
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0; ///< the permissions and the set-ID bits

    bool operator==(const TestOwnership& other) const = default;
};

std::ostream& operator<<(std::ostream& stream, const TestOwnership& ownership);

/// Why this process may not give a file to another user, as the tests of owners and groups do; empty for root.
QString cannotGiveFilesAway();
/// An owner, group and mode of a file that its writer may give it: another user's and group where the writer may give a
/// file away (as root), else the writer's own; for a test of what a replace keeps, which holds for both.
TestOwnership givableOwnership(mode_t mode);

TestOwnership ownershipOf(const QString& path);
void setOwnership(const QString& path, const TestOwnership& ownership);

/// The user.* attributes and the access control lists of a file, by name.
QMap<QByteArray, QByteArray> keptAttributesOf(const QString& path);
void setAttribute(const QString& path, const char* name, const QByteArray& value);

/// An access control list as the system stores it: the owner, group and others of `mode`, and `user` with the
/// permissions `userMode` (a bit set of 4, 2, 1), the group bits of `mode` being its mask.
QByteArray accessListWith(uid_t user, mode_t userMode, mode_t mode);

/// Whether the file system of `folder` holds user attributes and access control lists, as the tests of what a replace
/// keeps need; the failure says what it lacks.
testing::AssertionResult keepsAttributes(const QString& folder);
