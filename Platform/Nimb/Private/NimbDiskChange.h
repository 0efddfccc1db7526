#pragma once

#include <QString>

#include <functional>

// The lock that every change to the disk holds, and what a durable write tells the signal that ends the process
// (NimbSignals.cpp), which takes that lock whole.

/// Every change to the disk holds this lock shared, in every thread, for as long as it lasts; nested changes hold it
/// once. A signal that ends the process takes it whole before it removes the working folders, so that no change is
/// half done and none comes after: a change that begins once the process is ending waits for its end.
class NimbDiskChange
{
public:
    NimbDiskChange();
    ~NimbDiskChange();
    Q_DISABLE_COPY_MOVE(NimbDiskChange)
};

/// Called by a durable write right before its new file takes its name, with the disk's lock held. Once a signal is
/// ending the process, `discard` removes the new file, and the thread gives up the disk's lock and waits for the end:
/// it does not return then, and the file that the name holds stays as it was.
void discardIfEnding(const std::function<void()>& discard);

/// Called by a durable write right after its new file took the name of `path`, before it gives up the disk's lock: a
/// signal that ends the process from now on says that the file was written.
void reportWrittenOnSignal(const QString& path);
