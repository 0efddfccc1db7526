#pragma once

// The audit basis: documents that back the auditor's changes. They lie in one folder below a model-file folder, with
// a model that names each document (`AuditingBasis`) and the units that it belongs to (`AuditingBasisDetail`).

#include "TarnTypes.h"

#include <mutex>

class TarnBasisfileUtils
{
public:
    /// With a trailing separator.
    static QString getBasisFilePath(const QString& velaFilesPath);
    /// Where the working copy of a basis model lies.
    static QString getBasisFileTempModelPath(const QString& velaFilesPath, const QString& modelName);
    /// Empty when the project has none.
    static VelaModel getExsitBasisFileModel(const QString& velaFilesPath, const QString& modelName);
    /// Held by whoever writes a basis model.
    static std::mutex& getBasisFileLocker();

    static VelaTable documentsOf(const VelaModel& basis);
    static VelaTable detailsOf(const VelaModel& basis);
    /// Drops the documents' rows that no unit uses, and sets `FileCount` of the others to the number of their uses.
    static void dropUnusedDocuments(const VelaModel& basis);
    /// Saves the model without the rows of unused documents.
    static void saveTempModel(const QString& velaFilesPath, const VelaModel& basis);
    /// Removes the files of the basis folder that its model does not name. Without a model nothing is removed.
    static void deleteTempBasisFile(const QString& velaFilesPath);

    /// Whether the next save takes the basis along. True until it is set, and not stored.
    static bool getOptionState(const QString& velaFilesPath);
    static void setOption(const QString& velaFilesPath, bool withBasis);
    static constexpr bool kWithBasis = true;
    static constexpr bool kWithoutBasis = false;

    /// Whether the project has a basis that rows could refer to.
    static bool isActionVisible(const QString& velaFilesPath);
    /// Empties the rows' references to basis documents. The table may be missing.
    static void clearBasisField(const VelaTable& table);
    /// The same for a unit's titles and top-level items, when its project has no basis.
    static void clearBasisUnlessOffered(const QString& velaFilesPath, const VelaModel& unit);

    /// Copies the documents that a settlement's own author attached from a project folder into an editor folder.
    static void copyEditorBasis(const QString& workPath, const QString& editorFolder);
};
