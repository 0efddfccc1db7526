/*
 * Takes paths apart as text so that the folder part, the bare name and the extension, joined
 * again, give the path unchanged.
 */
#include "NimbPaths.h"

#include <QDir>

QString withSlashes(QString path)
{
    return path.replace(u'\\', u'/');
}

QString normalizedPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // cleanPath() drops a trailing separator, so it is put back; "/" does not become "//".
    return path.endsWith(u'/') ? includeTrailingPathDelimiter(clean) : clean;
}

QString includeTrailingPathDelimiter(const QString& path)
{
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

QString extractFilePath(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString extractFileName(const QString& path)
{
    return path.mid(extractFilePath(path).size());
}

QString extractFileNameOnly(const QString& path)
{
    return extractFileName(path).chopped(extractFileExt(path).size());
}

QString extractFileExt(const QString& path)
{
    const QString name = extractFileName(path);
    // Only the last dot counts: "a.tar.gz" gives ".gz", and ".owner" is all extension.
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}
