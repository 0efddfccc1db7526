#pragma once

#include <QtGlobal>

// Stand-ins for calls of the system, for failures that a test run as root cannot make happen. A test program that uses
// one has the stand-ins take the system's calls for the whole program; every call that they do not refuse goes on to
// the system's own.

/// While it lives, every removal (unlinkat) of an entry of that name fails, as the system's does for one in use.
class Unremovable
{
public:
    explicit Unremovable(const char* name);
    ~Unremovable();
    Q_DISABLE_COPY_MOVE(Unremovable)
};

/// While it lives, the system answers (faccessat) that an entry of that name may not be written, as it does for a
/// read-only file to anyone but root.
class Unwritable
{
public:
    explicit Unwritable(const char* name);
    ~Unwritable();
    Q_DISABLE_COPY_MOVE(Unwritable)
};

/// While it lives, the system refuses to set the attribute of that name on any file (fsetxattr), as a full disk does.
class Unsettable
{
public:
    explicit Unsettable(const char* name);
    ~Unsettable();
    Q_DISABLE_COPY_MOVE(Unsettable)
};
