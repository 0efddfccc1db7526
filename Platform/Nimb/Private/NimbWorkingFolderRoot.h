#pragma once

#include <QString>

// The process's own folder, under which its working folders lie (NimbWorkingFolders.cpp), as the file layer's other
// parts need it.

/// Whether the path lies in this process's working folders, which hold no links, so that the text alone says where it
/// leads.
bool liesInWorkingFolder(const QString& path);

/// Removes this process's working folders for good; no working folder is made after this. Called with the disk's lock
/// held whole, or where no other change can run.
void removeAllWorkingFolders() noexcept;
