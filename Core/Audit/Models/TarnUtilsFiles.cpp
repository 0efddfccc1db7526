/*
 * Manages the edit logs and working folders of an audit project and packs its editor copy as a
 * plain project file. The packing in `zipSSFile` builds on the other helpers: it copies the editor
 * folder into a working folder, writes a changed overview there, zips the result and removes the
 * copy.
 */
#include "TarnUtils.h"

#include "IQuillDataProvider.h"
#include "NimbZipFile.h"

namespace {

// This also ends in `.log`, so the `*.log` pattern of `deleteLogFile` takes the audit logs along
// with the plain ones.
const QString kAuditLogExtension = QStringLiteral(".tarn.log");

} // namespace

QString TarnUtils::getUniqueTarnTempPath()
{
    return makeWorkingFolder();
}

void TarnUtils::deleteLogFile(const QString& velaFilesPath)
{
    QStringList logs;
    findFiles(velaFilesPath, QStringLiteral("*.log"), logs);
    for (const QString& log : std::as_const(logs))
        deleteFile(log);
}

QString TarnUtils::getTarnLogFileName(const QString& plainLogFileName)
{
    return extractFilePath(plainLogFileName) + extractFileNameOnly(plainLogFileName) + kAuditLogExtension;
}

bool TarnUtils::logFileExist(const QString& velaFilesPath, QString& logFile)
{
    QStringList logs;
    findFiles(velaFilesPath, u'*' + kAuditLogExtension, logs);
    logFile = logs.value(0);
    return !logs.isEmpty();
}

void TarnUtils::dealEditSSOverviewINIFile(const QString& overviewIni, const QString& auditPath)
{
    if (fileExists(overviewIni))
        QuillIniFile(overviewIni)
            .writeString(QStringLiteral("Audit"), QStringLiteral("FileName"), extractFileName(auditPath));
}

void TarnUtils::simpleCopyDir(const QString& source, const QString& target)
{
    constexpr bool kOverwrite = true;
    // The trailing separator counts towards the length cut off below, which leaves a path relative
    // to the source: with the base `a/b/`, the file `a/b/c/d.x` becomes `c/d.x`.
    const QString base = includeTrailingPathDelimiter(normalizedPath(source));
    for (const QString& file : findFilesRecursively(base))
        copyFile(file, includeTrailingPathDelimiter(target) + file.mid(base.size()), kOverwrite);
}

void TarnUtils::simpleCleanDir(const QString& path)
{
    deleteTree(path);
    forceDirectories(path);
}

QString TarnUtils::zipSSFile(const QString& folder)
{
    // The editor folder of a stand-alone unit holds its model files directly.
    const QString project = makeWorkingFolder();
    const QString modelFolder = includeTrailingPathDelimiter(project + CVelaFilesFolderName);
    const bool isProjectFolder = directoryExists(includeTrailingPathDelimiter(folder) + CVelaFilesFolderName);
    simpleCopyDir(folder, isProjectFolder ? project : modelFolder);

    QuillProjectOverview overview =
        QuillProjectOverview::read(includeTrailingPathDelimiter(folder) + QLatin1String("../"));
    overview.isAudit = false;
    // This looks in the copy, so it must follow the copying; a copy without a bid file is a
    // stand-alone unit.
    overview.isStandAlone = !fileExists(modelFolder + CBidFile);
    overview.write(project);

    QString package = makeWorkingFolder() + QStringLiteral("Submitted.quill4");
    NimbZipFile zip;
    zip.addFolder(project);
    zip.saveToFile(package);
    // The package lies in a second working folder, so it outlives this one and is left to the
    // caller.
    deleteTree(project);
    return package;
}
