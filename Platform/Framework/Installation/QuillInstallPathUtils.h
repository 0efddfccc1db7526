#pragma once

#include <QString>

/// The folders of an installation, from the context's installation text and region text; each ends with a separator.
/// A region folder holds only what differs from the core folder, and need not exist. A region text that is not one
/// plain folder name counts as no region, whose folder is the core's.
class QuillInstallPathUtils
{
public:
    /// Whether a text from a project file may stand in a path as the name of one folder.
    static bool isPlainFolderName(const QString& text);

    static QString getTarnRegionPath(const QString& installPath, const QString& region);
    static QString getTarnCorePath(const QString& installPath, const QString& region);
    static QString getTarnRegionVelaFilesPath(const QString& installPath, const QString& region);
    static QString getYarvRegionPath(const QString& installPath, const QString& region);
    static QString getYarvCorePath(const QString& installPath, const QString& region);
    static QString getSornCoreVelaPath(const QString& installPath, const QString& region);
    static QString getIndexCorePath(const QString& installPath, const QString& region);

    /// The libraries of the registry are the folders directly below it.
    static QString getLibrariesPath(const QString& installPath);

    /// A product's file under the region folder when it is there, else under the core folder.
    static QString findProductFile(const QString& installPath, const QString& product, const QString& region,
                                   const QString& relativePath);
    /// The same for the audit product.
    static QString findTarnFile(const QString& installPath, const QString& region, const QString& relativePath);
};

class QuillStrUtils
{
public:
    /// "上海" gives "ShangHai"; a text that is no Chinese region name is returned as it is.
    static QString getEnglishRegion(const QString& region);
};
