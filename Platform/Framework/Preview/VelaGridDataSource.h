#pragma once

#include "NimbList.h"
#include "VelaView.h"

class NimbColSetting
{
public:
    NimbColSetting(QString identity, QString caption) : m_identity(std::move(identity)), m_caption(std::move(caption))
    {}

    /// The name of a field, or of a value that a cell-value plug-in supplies.
    const QString& identity() const { return m_identity; }
    const QString& caption() const { return m_caption; }

private:
    QString m_identity;
    QString m_caption;
};

/// The first entry stands for the row numbers, so that data column 0 has index 1.
class NimbColSettings
{
public:
    int count() const { return m_items.size(); }
    const NimbColSetting& items(int index) const { return m_items.at(index); }
    void append(const NimbColSetting& column) { m_items.append(column); }

private:
    QList<NimbColSetting> m_items{{QString(), QString()}};
};

class NimbGridSetting
{
public:
    /// Reads a grid template (.FOLA): an ini file whose section `Columns` gives "identity=caption" for each column.
    static NimbGridSetting load(const QString& path);

    const NimbColSettings& colSettings() const { return m_columns; }

private:
    NimbColSettings m_columns;
};

/// The rows of some views in tree order, under the columns of a grid template.
class VelaGridDataSource
{
public:
    VelaGridDataSource(const NimbVector<VelaView>& views, NimbGridSetting setting)
        : m_rows(VelaDataSource(views.toList()).records()), m_setting(std::move(setting))
    {}

    const NimbGridSetting& gridSetting() const { return m_setting; }
    const VelaRecordList& rows() const { return m_rows; }
    int columnCount() const { return m_setting.colSettings().count() - 1; }
    const NimbColSetting& dataColumn(int column) const { return m_setting.colSettings().items(column + 1); }

private:
    VelaRecordList m_rows;
    NimbGridSetting m_setting;
};
