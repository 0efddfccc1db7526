#pragma once

#include <QString>

#include <functional>

// The signals that end a process. SIGTERM, SIGINT and SIGHUP are taken by a thread of their own, which waits until no
// change to the disk is under way, lets none begin, removes the working folders and ends the process with 128 + the
// signal. A file being written for the user is then either whole under its name or not there: no exit leaves half of
// one. A durable write whose new file has not yet taken its name when the signal comes discards it, so that the file
// stays as it was; one whose file has, is told to `reportWritten`, with the path that the write was given, before the
// process ends.

/// To be called once, before any thread starts, since a signal must be blocked in every thread for its own thread to
/// take it. `reportWritten` is called on the signal's thread, once for each file written since the start, while every
/// other thread that changes the disk waits.
void removeWorkingFoldersOnSignals(const std::function<void(const QString& path)>& reportWritten = {});

/// Whether a signal has come that ends the process. What fails from then on may fail because its files are going, and
/// the process ends with 128 + the signal whatever the failure: it is no failure of its own to tell.
bool isEndingOnSignal();
