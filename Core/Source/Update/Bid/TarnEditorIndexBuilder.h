#pragma once

#include "IQuillDataProvider.h"

/// Gives the editor copy of a converted bid the index model that generation 4 did not have: the installed index tables,
/// and the submitted tree without what lies outside the contract.
class TarnEditorIndexBuilder
{
public:
    /// `editorFolder` ends with a separator.
    TarnEditorIndexBuilder(QString editorFolder, const IQuillContextService& context);

    /// Starts from the initialised index provider of `editor`. An index folder that is there already is left as it is,
    /// so a failure leaves none behind.
    void initIndexBidNodeTbl(IQuillBidDataProvider& editor) const;

private:
    /// The index model of `editor`, or an empty model when the editor folder has an index folder already.
    VelaModel createEditorIndexModel(IQuillBidDataProvider& editor) const;
    VelaModel loadIndexTemplateModel() const;
    static void copyTplModelToIndexModel(const VelaModel& indexTemplate, const VelaModel& index);
    void copyBidNodes(const VelaModel& index) const;

    const QString& getEditorFolderPath() const { return m_editorFolder; }
    QString getEditorIndexPath() const { return getEditorFolderPath() + CIndexFolderName + u'/'; }
    QString getEditorIndexModelFile() const { return getEditorIndexPath() + c_sTempIndexModel; }

    const QString m_editorFolder;
    const IQuillContextService& m_context;
};
