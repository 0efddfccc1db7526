#pragma once

#include <QStringList>

/// Rows of texts in columns that line up on a terminal, where a Chinese character takes two cells.
class TextTable
{
public:
    struct Column
    {
        QString heading;
        bool alignRight = false;
    };

    explicit TextTable(QList<Column> columns);

    /// Cells that are left out at the end are empty.
    void addRow(const QStringList& cells);
    QByteArray toUtf8() const;

private:
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    QVector<int> m_widths;
};
