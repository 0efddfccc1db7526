#pragma once

#include <QString>

// The working folders: where a process unpacks the projects that it reads and builds those that it writes. All lie
// under one folder of the process's own in TMPDIR (mode 0700), which goes when the process ends, by exit or by one of
// the signals of NimbSignals.h. A process killed outright leaves its folder, and a later start removes it: only a
// folder named as this program names them, a real folder of this user that holds this program's mark and that no
// living process holds locked; and one of this user so named that is empty or holds only a mark cut short, unlocked
// and unchanged for longer than a start takes to lock the folder that it makes. Nothing else in TMPDIR is touched.

/// Where the working folders lie: TMPDIR resolved by the system (no links, no ".."), or /tmp when it is not set. A
/// TMPDIR that is missing or no folder is a failure of NimbFileRole::TemporaryFolder.
QString temporaryFolder();

/// A new empty folder, with a trailing separator. The first call makes the process's folder, and before that removes
/// those that this program made there for processes which no longer run. A TMPDIR that cannot hold it is a failure
/// that names it. Safe from any thread; once the process is ending it throws.
QString makeWorkingFolder();
