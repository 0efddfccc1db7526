#pragma once

#include "TarnTypes.h"

#include <QMap>

/// Brings the editor copy of a generation-4 bid in step with the converted bid. Generation 4 named the submitted units'
/// files after the project's own nodes; afterwards each unit of the project either has no link, or one that names both
/// its partner in the editor bid and its own submitted file.
class TarnEditorBidSync
{
public:
    /// The folders hold model files and end with a separator. The links of `bid` are changed, and so are the files in
    /// `editorFolder`.
    TarnEditorBidSync(const VelaModel& bid, QString projectFolder, QString editorFolder);

    void syncEditorBidFile();

private:
    /// Where a file that was moved aside lies, by the path that it is to get.
    using SwapMap = QMap<QString, QString>;

    void createEditorBidModel();
    void removeBidNodes(const VelaRecordList& nodes) const;

    void syncEditorBidNodes() const;
    void addNormDBSeriesIDField() const;
    void fillNormDBSeriesID() const;
    void linkToPartner(const VelaRecord& unit) const;
    void createPartner(const VelaRecord& unit, int partnerID) const;
    VelaRecord getDefaultParentNode() const;

    void renameEditorJobFiles() const;
    bool renameEditorJobFile(const VelaRecord& partner, int projectID, SwapMap& swaps) const;
    /// Moves the file that `pattern` names for `projectID` aside, under a name made from the one that it is to get for
    /// `partner`; false when there is no such file.
    bool renameWithTempSwap(SwapMap& swaps, const QString& pattern, const VelaRecord& partner, int projectID) const;
    void removeOrphanJobFiles() const;

    VelaTable editorNodes() const { return businessTable(m_editor, ptnBidNode); }

    const VelaTable m_projectNodes;
    const QString m_projectFolder;
    const QString m_editorFolder;
    VelaModel m_editor;
};
