#pragma once

#include <QtGlobal>

// Stand-ins for calls of the system, for failures that a test run as root cannot make happen. A test program that uses
// one has the stand-in take the system's call for the whole program; every call that it does not refuse goes on to
// the system's own.

/// While it lives, every removal (unlinkat) of an entry of that name fails, as the system's does for one in use.
class Unremovable
{
public:
    explicit Unremovable(const char* name);
    ~Unremovable();
    Q_DISABLE_COPY_MOVE(Unremovable)
};
