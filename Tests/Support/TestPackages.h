#pragma once

// Project files taken apart and put together again, for content that no description gives.

#include "QuillFileUtils.h"
#include "TestProjects.h"

#include <functional>

/// A new folder with the package's files.
QString unpacked(const QString& file, const QString& password = {});
/// The paths of the files below a folder, relative to it and sorted.
QStringList filesBelow(const QString& folder);

/// A copy of a project file, under the same name in a new folder, after `change` has had its unpacked folder.
QString altered(const QString& file, const std::function<void(const QString& folder)>& change);
void editModelFile(const QString& path, const std::function<void(const VelaModel&)>& edit);

/// The entries of the nodes' `ReportFolderIDs` and `ReportIDs`, and the reports' folders, in the function data of a
/// project file, and those of them that name no row.
struct ReportReferences
{
    int entries = 0;
    QStringList faults;
};
ReportReferences reportReferences(const QString& projectFile);

/// Makes a plain project folder look like the work of older templates: other hashes, and bill items without `Remark`.
void makeStale(const QString& folder);

/// A unit's description: one title with one bill item of that amount, and the given options.
QJsonObject oneItemUnit(double amount, const QJsonObject& options = {});
/// A construction project's description: these units, with the IDs 2, 3, …, in one building.
QJsonObject projectOf(const QList<QJsonObject>& units, const QJsonObject& bidOptions = {});
QJsonObject standAlone(const QJsonObject& unit);
