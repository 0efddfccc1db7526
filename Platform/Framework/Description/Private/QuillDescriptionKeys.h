#pragma once

#include "QuillNames.h"

/// The keys of a project's description.
namespace DescriptionKey {
inline const QString Bid = QStringLiteral("bid");
inline const QString Units = QStringLiteral("units");
inline const QString Unit = QStringLiteral("unit");
inline const QString Editor = QStringLiteral("editor");
inline const QString Region = QStringLiteral("region");
inline const QString FuncData = QStringLiteral("funcData");
inline const QString Config = QStringLiteral("config");
inline const QString Index = QStringLiteral("index");
inline const QString Basis = QStringLiteral("basis");
} // namespace DescriptionKey

/// Where the described models lie in a project folder. Folders end with a separator.
struct QuillProjectFolder
{
    explicit QuillProjectFolder(const QString& folder) : root(folder), models(folder + CVelaFilesFolderName + '/') {}

    QString indexFile() const { return root + CIndexFolderName + '/' + c_sTempIndexModel; }
    QString basisFile() const { return models + c_sSHBasisFile + '/' + c_sAuditingBasisFileVela; }

    QuillProjectFolder editor() const { return QuillProjectFolder(models + c_sEditorSHFile + '/'); }

    /// Generation 4 keeps the editor copy beside the model files, and a bid's models directly in it.
    QuillProjectFolder oldEditor(bool isStandAlone) const
    {
        QuillProjectFolder folder(root + c_sEditorSHFile + '/');
        if (!isStandAlone)
            folder.models = folder.root;
        return folder;
    }

    QString root;
    QString models;
};
