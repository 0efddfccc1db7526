#include "TextTable.h"

#include "Console.h"

namespace {

constexpr int kGap = 2;
/// Wider cells are cut, so that one long text cannot pad every other row of its column to its width.
constexpr int kMaxCellWidth = 60;

constexpr std::pair<uint, uint> kWideRanges[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE6F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1FAFF}, {0x20000, 0x3FFFD},
};

int widthOf(uint code)
{
    const auto holdsCode = [code](const auto& range) { return code >= range.first && code <= range.second; };
    if (QChar::category(code) == QChar::Mark_NonSpacing)
        return 0;
    return std::ranges::any_of(kWideRanges, holdsCode) ? 2 : 1;
}

int widthOf(const QString& text)
{
    int width = 0;
    for (const uint code : text.toUcs4())
        width += widthOf(code);
    return width;
}

/// The text, or as much of it as fits into the widest cell with an ellipsis after it.
QString cut(const QString& text)
{
    if (text.size() <= kMaxCellWidth / 2 || widthOf(text) <= kMaxCellWidth)
        return text;
    constexpr char16_t kEllipsis = u'\u2026';
    QVector<uint> kept;
    int width = widthOf(kEllipsis);
    for (const uint code : text.toUcs4()) {
        if (width + widthOf(code) > kMaxCellWidth)
            break;
        width += widthOf(code);
        kept.append(code);
    }
    return QString::fromUcs4(kept.constData(), kept.size()) + QChar(kEllipsis);
}

} // namespace

TextTable::TextTable(QList<Column> columns) : m_columns(std::move(columns)), m_widths(m_columns.size())
{
    QStringList headings;
    for (const Column& column : std::as_const(m_columns))
        headings.append(column.heading);
    addRow(headings);
}

void TextTable::addRow(const QStringList& cells)
{
    QStringList row;
    for (int i = 0; i < m_columns.size(); ++i) {
        row.append(cut(printable(cells.value(i))));
        m_widths[i] = std::max(m_widths[i], widthOf(row.last()));
    }
    m_rows.append(row);
}

QByteArray TextTable::toUtf8() const
{
    QByteArray text;
    for (const QStringList& row : m_rows) {
        QString line;
        for (int i = 0; i < row.size(); ++i) {
            const QString padding(m_widths[i] - widthOf(row[i]), u' ');
            line += (m_columns[i].alignRight ? padding + row[i] : row[i] + padding) + QString(kGap, u' ');
        }
        while (line.endsWith(u' '))
            line.chop(1);
        text += line.toUtf8() + '\n';
    }
    return text;
}
