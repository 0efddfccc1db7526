#include "QuillBuilderPreviewFile.h"

#include "NimbFileUtils.h"
#include "NimbStrUtils.h"
#include "VelaGridDataSource.h"

#include <QSet>

namespace {

/// The sections of a preview file by name, each once.
class PreviewSections
{
public:
    /// A missing file has none. Of a section that stands twice, the later one holds, and it keeps the place of the
    /// first; lines before any section stay in front.
    static PreviewSections read(const QString& path)
    {
        PreviewSections sections;
        if (!fileExists(path))
            return sections;
        QString name;
        QByteArray text;
        const auto keep = [&] {
            if (!text.isEmpty())
                sections.put(name, std::exchange(text, {}));
        };
        const QList<QByteArray> lines = readFile(path).split('\n');
        for (qsizetype index = 0; index < lines.size(); ++index) {
            const QByteArray& line = lines.at(index);
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
                keep();
                name = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2).trimmed());
            }
            if (index + 1 < lines.size() || !line.isEmpty())
                text += line + '\n';
        }
        keep();
        return sections;
    }

    void put(const QString& name, const QByteArray& text)
    {
        if (!m_text.contains(name))
            m_order.append(name);
        m_text.insert(name, text);
    }

    /// The lines before any section, then the bid's nodes in its table's order, then the sections that name no node.
    QByteArray text(const VelaModel& bid) const
    {
        QByteArray text = m_text.value(QString());
        QSet<QString> written{QString()};
        for (const VelaRecord& node : businessTable(bid, ptnBidNode).records()) {
            const QString name = intToStr(node.id());
            if (const auto found = m_text.constFind(name); found != m_text.cend() && !written.contains(name)) {
                text += *found;
                written.insert(name);
            }
        }
        for (const QString& name : m_order) {
            if (!written.contains(name))
                text += m_text.value(name);
        }
        return text;
    }

private:
    QStringList m_order;
    QHash<QString, QByteArray> m_text;
};

} // namespace

struct QuillBuilderPreviewFile::Held
{
    QString path;
    PreviewSections sections;
    VelaModel bid; ///< of the last note; none until one is made
};

QuillBuilderPreviewFile::QuillBuilderPreviewFile() = default;
QuillBuilderPreviewFile::~QuillBuilderPreviewFile() = default;

void QuillBuilderPreviewFile::doSaveJobPreviewSyncBid(const VelaModel& bid, const VelaModel&, int nodeID,
                                                      const QString& path, IQuillContextService*)
{
    const bool held = m_held && m_held->path == path;
    PreviewSections read = held ? PreviewSections() : PreviewSections::read(path);
    PreviewSections& sections = held ? m_held->sections : read;
    QSet<int> seen; // a damaged tree may hold a cycle
    VelaRecord node = businessTable(bid, ptnBidNode).findByID(nodeID);
    for (; node && !seen.contains(node.id()); node = node.masterRecord(pfnPID)) {
        seen.insert(node.id());
        sections.put(intToStr(node.id()), sectionOf(node));
    }
    if (held)
        m_held->bid = bid;
    else
        writeFile(path, sections.text(bid));
}

void QuillBuilderPreviewFile::holdWrites(const QString& path)
{
    m_held = std::make_unique<Held>(Held{path, PreviewSections::read(path), {}});
}

void QuillBuilderPreviewFile::writeHeld()
{
    const std::unique_ptr<Held> held = std::move(m_held);
    if (held && held->bid)
        writeFile(held->path, held->sections.text(held->bid));
}

void QuillBuilderPreviewFile::updataPreviewBidNode(const VelaModel& bid, const QString& path) const
{
    QByteArray text;
    for (const VelaRecord& node : businessTable(bid, ptnBidNode).records())
        text += sectionOf(node);
    writeFile(path, text);
}

QuillPreviewGrid QuillBuilderPreviewFile::buildGrid(VelaGridDataSource& grid) const
{
    QuillPreviewGrid preview;
    for (int column = 0; column < grid.columnCount(); ++column)
        preview.captions.append(grid.dataColumn(column).caption());

    for (const VelaRecord& row : grid.rows()) {
        QVariantList cells;
        for (int column = 0; column < grid.columnCount(); ++column) {
            QVariant value = valueIfPresent(row, grid.dataColumn(column).identity());
            forEachGrowing(m_cellPlugins, [&](auto* plugin) { plugin->assignValueToCell(column, row, value, &grid); });
            cells.append(value);
        }
        preview.rows.append(cells);
    }
    return preview;
}

QStringList QuillBuilderPreviewFile::figureFields() const
{
    return {pfnNodeType, pfnAmount};
}

QByteArray QuillBuilderPreviewFile::sectionOf(const VelaRecord& node) const
{
    QString text = QStringLiteral("[%1]\n%2=%3\n").arg(intToStr(node.id()), pfnPID, node.asString(pfnPID));
    for (const QString& field : figureFields())
        text += field + '=' + floatToStr(valueIfPresent(node, field).toDouble()) + '\n';
    return text.toUtf8();
}

QStringList TarnBuilderPreviewFile::figureFields() const
{
    return QuillBuilderPreviewFile::figureFields() << pfn_SS_Amount;
}
