#pragma once

#include "IQuillProjectService.h"

class QuillBidNodeUtils
{
public:
    /// A new last child of `parent`.
    static VelaRecord createNode(NodeType type, const VelaRecord& parent, const QString& name);
    /// The same for an editor unit, which is named after its parent.
    static VelaRecord createEditorNode(NodeType type, const VelaRecord& parent);
    /// The building's editor unit; empty when it has none.
    static VelaRecord findEditorNode(const VelaRecord& building);

    /// `regionFile` when it exists, else the classification's template for the ident.
    static QString getModelFileName(const IQuillClassificationConfig& config, const QString& regionFile,
                                    const QString& ident);
    /// Writes an editor unit's model file from a template, and notes its way of pricing in the node.
    static void createEditorModel(const QString& templateFile, const VelaRecord& node, const QString& file);
    /// Notes that the node's model stems from the ident's plain template.
    static void storeTemplateIdents(IQuillBidDataProvider& provider, int nodeID,
                                    const IQuillClassificationConfig& plainConfig, const QString& ident);

    /// Gives the summary of a building's editor unit, when that is open, a row for each unit of the building. The rows
    /// are for reading: the editor unit's total does not count them.
    static void syncSummaryToEditorModel(const VelaRecord& building, IQuillBidProjectService* bid);

    // For the copies of the tree that the function data and the index keep, whose rows have the nodes' IDs.
    static void mirrorNode(const VelaTable& copies, const VelaRecord& node);
    /// The node and those above it.
    static void mirrorBranch(const VelaTable& copies, const VelaRecord& node);
    static void removeNodes(const VelaTable& copies, const VelaRecordList& nodes);
};

class QuillJobInfoUtils
{
public:
    static QString getJobName(const VelaModel& unit);
    static void setJobName(const VelaModel& unit, const QString& name);
};
