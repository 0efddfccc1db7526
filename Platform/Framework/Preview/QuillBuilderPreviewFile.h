#pragma once

#include "NimbList.h"
#include "NimbListEntryScope.h"
#include "QuillTypes.h"

#include <QStringList>

#include <memory>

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
/// each bid node in a section named by its ID, each node once, in the order of the bid's table. Of a section that an
/// older file holds twice, the later one holds, as for any reader of ini files.
class QuillBuilderPreviewFile
{
public:
    using CellPlugins = NimbVector<IQuillDataSourceassignValueToCellPlugin*>;

    QuillBuilderPreviewFile();
    virtual ~QuillBuilderPreviewFile();
    Q_DISABLE_COPY_MOVE(QuillBuilderPreviewFile)

    /// Notes the figures of a unit that was just carried into its bid, and of the nodes above it, in place of what the
    /// file held for them; the sections of the other nodes stay as they were.
    void doSaveJobPreviewSyncBid(const VelaModel& bid, const VelaModel& unit, int nodeID, const QString& path,
                                 IQuillContextService* context);
    /// Writes the file anew for the whole tree.
    void updataPreviewBidNode(const VelaModel& bid, const QString& path) const;

    /// From here on the notes on the file at `path` are kept in memory, until `writeHeld` writes them at once: a build
    /// notes each of its units, and would otherwise write the whole file for each. Notes that are held when the object
    /// ends, as after a failed build, are dropped.
    void holdWrites(const QString& path);
    /// Writes what is held, if anything was noted, and holds no more.
    void writeHeld();

    /// The plug-ins are not owned.
    CellPlugins* getDataSourcassignValueToCellContianer() { return &m_cellPlugins; }
    QuillPreviewGrid buildGrid(VelaGridDataSource& grid) const;

protected:
    virtual QStringList figureFields() const;

private:
    struct Held;

    QByteArray sectionOf(const VelaRecord& node) const;

    CellPlugins m_cellPlugins;
    std::unique_ptr<Held> m_held;
};

/// Adds the submitted figures.
class TarnBuilderPreviewFile : public QuillBuilderPreviewFile
{
protected:
    QStringList figureFields() const override;
};

/// Keeps a cell-value plug-in in a builder's container for a scope.
using QuillCellPluginScope = NimbListEntryScope<QuillBuilderPreviewFile::CellPlugins>;
