#pragma once

// The signals that end a process. SIGTERM, SIGINT and SIGHUP are taken by a thread of their own, which waits until no
// change to the disk is under way, lets none begin, removes the working folders and ends the process with 128 + the
// signal. A file being written for the user is then either whole under its name or not there: no exit leaves half of
// one.

/// To be called once, before any thread starts, since a signal must be blocked in every thread for its own thread to
/// take it.
void removeWorkingFoldersOnSignals();
