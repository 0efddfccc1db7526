#include "QuillBuilderPreviewFile.h"

#include "NimbFileUtils.h"
#include "NimbStrUtils.h"
#include "VelaGridDataSource.h"

#include <QSet>

void QuillBuilderPreviewFile::doSaveJobPreviewSyncBid(const VelaModel& bid, const VelaModel&, int nodeID,
                                                      const QString& path, IQuillContextService*) const
{
    QByteArray text;
    QSet<int> seen; // a damaged tree may hold a cycle
    VelaRecord node = businessTable(bid, ptnBidNode).findByID(nodeID);
    for (; node && !seen.contains(node.id()); node = node.masterRecord(pfnPID)) {
        seen.insert(node.id());
        text += sectionOf(node);
    }
    appendToFile(path, text);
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
