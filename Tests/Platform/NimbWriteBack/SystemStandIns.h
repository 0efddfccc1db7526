#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

// Stand-ins for the system's calls that the durable write makes, for this test program: each does what a test has set
// and hands on to the system's own. A test sets what it needs through a Calls, which puts everything back as it goes.

struct Calls
{
    Calls();
    ~Calls();
    Q_DISABLE_COPY_MOVE(Calls)

    /// As on a file system without unnamed files: opening one is refused, as NFS or FAT refuse it.
    bool noUnnamedFiles = false;
    /// As on a file system whose times have whole seconds and whose clock stands still: every time statx() gives is 0.
    bool standingTimes = false;
    /// A rename to a name fails with this error (0: none), as one over a file of an append-only folder does.
    int renameFailure = 0;
    /// A removal of a staged file fails with this error (0: none), as in an append-only folder.
    int stagedRemovalFailure = 0;
    /// A call of renameat2() with flags fails with this error (0: none), as on a file system that has no such flags.
    int renameFlagsFailure = 0;
    /// Run once right before a link of the named entry, as another program would act just then.
    std::function<void(const std::string& name)> beforeLink;
    /// Run once right before an open of an entry of this name that follows `skippedOpens` opens of it, as another
    /// program would act just then.
    std::string openedName;
    int skippedOpens = 0;
    std::function<void()> beforeOpen;
    /// Run once right before the first sync of a regular file, once it is written.
    std::function<void()> beforeSync;
    /// Run once right after a flock() has taken a file's lock.
    std::function<void()> afterLock;
    /// Every statx() fails with this error (0: none).
    int statusFailure = 0;
    /// Run right after the rename that puts a file in its place.
    std::function<void()> afterRename;
};

/// The calls that a test has set; defaults while no Calls lives.
Calls& calls();
