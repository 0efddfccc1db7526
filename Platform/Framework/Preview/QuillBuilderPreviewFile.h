#pragma once

#include "NimbList.h"
#include "NimbListEntryScope.h"
#include "QuillTypes.h"

#include <QStringList>

class IQuillContextService;
class VelaGridDataSource;

class IQuillDataSourceassignValueToCellPlugin
{
public:
    virtual ~IQuillDataSourceassignValueToCellPlugin() = default;
    /// `value` comes with what the row itself holds for the column, and leaves as the cell's value.
    virtual void assignValueToCell(int column, VelaRecord row, QVariant& value, VelaGridDataSource* grid) = 0;
};

struct QuillPreviewGrid
{
    QStringList captions;
    QList<QVariantList> rows;
};

/// Makes what can be shown of a project without opening its units. The preview file is an ini file with the figures of
/// each bid node in a section named by its ID; of a section that stands there twice the later one holds.
class QuillBuilderPreviewFile
{
public:
    using CellPlugins = NimbVector<IQuillDataSourceassignValueToCellPlugin*>;

    virtual ~QuillBuilderPreviewFile() = default;

    /// Notes the figures of a unit that was just carried into its bid, and of the nodes above it. It only appends, so
    /// that its cost does not grow with the bid.
    void doSaveJobPreviewSyncBid(const VelaModel& bid, const VelaModel& unit, int nodeID, const QString& path,
                                 IQuillContextService* context) const;
    /// Writes the file anew for the whole tree.
    void updataPreviewBidNode(const VelaModel& bid, const QString& path) const;

    /// The plug-ins are not owned.
    CellPlugins* getDataSourcassignValueToCellContianer() { return &m_cellPlugins; }
    QuillPreviewGrid buildGrid(VelaGridDataSource& grid) const;

protected:
    virtual QStringList figureFields() const;

private:
    QByteArray sectionOf(const VelaRecord& node) const;

    CellPlugins m_cellPlugins;
};

/// Adds the submitted figures.
class TarnBuilderPreviewFile : public QuillBuilderPreviewFile
{
protected:
    QStringList figureFields() const override;
};

/// Keeps a cell-value plug-in in a builder's container for a scope.
using QuillCellPluginScope = NimbListEntryScope<QuillBuilderPreviewFile::CellPlugins>;
