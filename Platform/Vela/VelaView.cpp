#include "VelaView.h"

#include "Handles.h"
#include "Query.h"

using namespace vela;

namespace {

using NodesByRecord = std::unordered_map<const RecordData*, VelaRowNode*>;

VelaRowNode* nodeOf(const NodesByRecord& nodes, const RecordData* record)
{
    const auto node = nodes.find(record);
    return node == nodes.end() ? nullptr : node->second;
}

Fields foreignKeysOf(const VelaView& view)
{
    Fields keys;
    if (view) {
        std::ranges::copy_if(Locked(view.data())->table->schema->fields, std::back_inserter(keys),
                             [](const FieldSchemaData* field) { return field->kind == VelaFieldKind::ForeignKey; });
    }
    return keys;
}

/// Nullptr for a row that belongs under the root.
VelaRowNode* parentNodeOf(const VelaRecord& handle, const Fields& foreignKeys, const NodesByRecord& own,
                          const NodesByRecord& previous)
{
    const Locked record(handle.data());
    if (VelaRowNode* parent = nodeOf(own, parentOf(*record)))
        return parent;
    if (previous.empty())
        return nullptr;
    for (const FieldSchemaData* foreignKey : foreignKeys) {
        if (VelaRowNode* master = nodeOf(previous, masterOf(*record, *foreignKey)))
            return master;
    }
    return nullptr;
}

/// The rows of a cycle hang under each other, out of the root's reach.
void requireAllReached(const std::deque<VelaRowNode>& nodes)
{
    const std::vector<const VelaRowNode*> reached = nodes.front().allRowNodes();
    if (reached.size() + 1 == nodes.size())
        return;
    const std::set<const VelaRowNode*> known(reached.begin(), reached.end());
    const auto lost =
        std::find_if(nodes.begin() + 1, nodes.end(), [&](const VelaRowNode& node) { return !known.contains(&node); });
    failParentCycle(lost->record.data()->schema(), lost->record.id());
}

} // namespace

VelaTable VelaView::table() const
{
    return d ? VelaTable(d->table) : VelaTable();
}

VelaRecordList VelaView::records() const
{
    if (!d)
        return {};
    const Locked view(d);
    Rows rows = view->fixedRows ? *view->fixedRows : rowsPassing(*view->table, view->filter);
    if (!view->sortKeys.isEmpty())
        sortRows(rows, *view->table->schema, view->sortKeys);
    return handlesOf<VelaRecordList>(rows);
}

void VelaView::sort(const QString& keys) const
{
    if (!d)
        return;
    const Locked view(d);
    // A view that follows its table is sorted at each reading; sorting no rows here still checks the keys.
    Rows none;
    sortRows(view->fixedRows ? *view->fixedRows : none, *view->table->schema, keys);
    if (!view->fixedRows)
        view->sortKeys = keys;
}

void VelaView::addObserver(VelaViewObserver* observer) const
{
    const Locked view(d);
    if (!observer)
        failEmptyHandle("observer");
    if (view->observers.empty())
        view->table->observedViews.push_back(d);
    if (std::ranges::count(view->observers, observer) == 0)
        view->observers.push_back(observer);
}

void VelaView::removeObserver(VelaViewObserver* observer) const
{
    if (!d)
        return;
    const Locked view(d);
    std::erase(view->observers, observer);
    if (view->observers.empty())
        std::erase_if(view->table->observedViews, [&](const auto& observed) { return observed.lock() == d; });
}

std::vector<const VelaRowNode*> VelaRowNode::allRowNodes() const
{
    std::vector<const VelaRowNode*> found;
    std::vector<const VelaRowNode*> waiting(children.rbegin(), children.rend());
    while (!waiting.empty()) {
        const VelaRowNode* node = found.emplace_back(waiting.back());
        waiting.pop_back();
        waiting.insert(waiting.end(), node->children.rbegin(), node->children.rend());
    }
    return found;
}

VelaDataSource::VelaDataSource(const QList<VelaView>& views) : m_nodes(1)
{
    NodesByRecord previous;
    for (const VelaView& view : views) {
        const size_t first = m_nodes.size();
        NodesByRecord own;
        for (const VelaRecord& record : view.records())
            own.emplace(record.data().get(), &m_nodes.emplace_back(VelaRowNode{record, {}}));

        const Fields foreignKeys = foreignKeysOf(view);
        for (size_t i = first; i < m_nodes.size(); ++i) {
            VelaRowNode* parent = parentNodeOf(m_nodes[i].record, foreignKeys, own, previous);
            (parent ? *parent : m_nodes.front()).children.push_back(&m_nodes[i]);
        }
        previous = std::move(own);
    }
    requireAllReached(m_nodes);
}

VelaRecordList VelaDataSource::records() const
{
    VelaRecordList records;
    records.reserve(m_nodes.size());
    for (const VelaRowNode* node : rootRowNode().allRowNodes())
        records.push_back(node->record);
    return records;
}

VelaRecordList recordsInTreeOrder(const VelaTable& table)
{
    return VelaDataSource({table.createView()}).records();
}
