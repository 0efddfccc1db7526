#pragma once

#include <QString>

// Removal without following links. A link is removed, never followed, even with a trailing separator; a folder is
// walked only through descriptors that were opened as folders without following a link, so that no entry swapped in
// meanwhile can lead a removal outside the tree. A missing file or folder is no failure. What cannot go is named,
// with the system's first reason, once all that can go has gone; the failure is a NimbException of
// NimbFileRole::Output, or WorkingFolder for a path in the working folders.

/// Removes a file or a link; a folder is left to deleteTree().
void deleteFile(const QString& path);
/// Removes a folder with all it holds, or a link in its place.
void deleteTree(const QString& path);
