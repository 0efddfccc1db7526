#pragma once

#include "VelaTable.h"

#include <QSet>

#include <deque>

/// Hears of the changes to a view's table, in the normal mode. It must not throw.
class VelaViewObserver
{
public:
    virtual ~VelaViewObserver() = default;
    /// `fields` are the names of those that changed.
    virtual void recordChanged(const VelaRecord& record, const QSet<QString>& fields) = 0;
    /// Rows came, went or moved.
    virtual void rowsChanged() {}
};

/// The rows of a table that pass a filter. An empty handle has no rows.
class VelaView : public VelaHandle<vela::ViewData>
{
public:
    using VelaHandle::VelaHandle;

    VelaTable table() const;
    VelaRecordList records() const;
    /// Orders the view, not the table; the keys are those of VelaTable::sort().
    void sort(const QString& keys) const;

    /// Observers are not owned, and hear nothing once the last handle of the view is gone.
    void addObserver(VelaViewObserver* observer) const;
    void removeObserver(VelaViewObserver* observer) const;
};

struct VelaRowNode
{
    VelaRecord record;
    std::vector<const VelaRowNode*> children;

    bool isLeaf() const { return children.empty(); }
    /// The nodes below this one in tree order: each before those below it.
    std::vector<const VelaRowNode*> allRowNodes() const;
};

/// Lays the rows of views out as one tree. Within a view, `PID` names the parent. A row without a parent in its view
/// hangs under the row of the previous view that one of its foreign keys points at, after that row's own children, and
/// under the root when there is none: no row is left out. Siblings keep their view's order. A `PID` cycle throws.
class VelaDataSource
{
public:
    explicit VelaDataSource(const QList<VelaView>& views);
    Q_DISABLE_COPY_MOVE(VelaDataSource)

    /// Has no record. The nodes live as long as the data source.
    const VelaRowNode& rootRowNode() const { return m_nodes.front(); }
    /// The records of all nodes, in tree order.
    VelaRecordList records() const;

private:
    std::deque<VelaRowNode> m_nodes;
};

/// The rows of one table in tree order.
VelaRecordList recordsInTreeOrder(const VelaTable& table);
