#pragma once

#include <QString>

// Path text. A path reaches the system as it stands: '/' is its only separator, a backslash is a character of a name
// like any other, and links and ".." are the system's to resolve. Only the program's own fixed relative paths, written
// with backslashes, are converted, by withSlashes(), where they are joined to a folder. Nothing here asks the system.

/// A fixed relative path of the program's own, such as "Model\IndexTpl.VELA", as the system takes it: '/' for each
/// backslash. Never for a name from outside, in which a backslash is part of the name.
QString withSlashes(QString path);

/// The program's own path with "." and ".." taken out as text; a trailing separator stays. Only for paths below the
/// working folders or the installation, which hold no links: a name from outside would lose what its links mean.
QString normalizedPath(const QString& path);

QString includeTrailingPathDelimiter(const QString& path);

/// The folder part, with its trailing separator.
QString extractFilePath(const QString& path);
QString extractFileName(const QString& path);
/// The file name without its extension.
QString extractFileNameOnly(const QString& path);
/// The extension with its dot, or nothing.
QString extractFileExt(const QString& path);
