#pragma once

#include "QuillDescription.h"
#include "TarnModelBuilder.h"
#include "TestProjects.h"

#include <QJsonArray>

/// What one field should hold; an invalid `value` is null.
struct Cell
{
    QString table;
    int id; ///< of the business row, also for its audit row
    QString field;
    QVariant value;
};

/// The three models of a handler. Tests fill the old one and the editor copy, and look at the new one.
class HandlerFixture : public testing::Test
{
protected:
    static VelaModel filled(VelaModel model, const QJsonValue& description)
    {
        QuillDescription::fillModel(model, description.toObject());
        return model;
    }

    VelaTable table(const QString& name) const { return businessTable(model, name); }
    VelaRecordList auditRowsOf(const QString& name, int id) const
    {
        return auditingTable(model, name).findAll(table(name).schema().primaryKey(), id);
    }

    static QVariantList column(const VelaTable& rows, const QString& field)
    {
        QVariantList values;
        for (const VelaRecord& row : rows.records())
            values.append(row.value(field));
        return values;
    }

    void expectRows(std::initializer_list<Cell> cells) const
    {
        for (const Cell& cell : cells)
            expectValue(table(cell.table).findByID(cell.id), cell);
    }

    void expectAuditRows(std::initializer_list<Cell> cells) const
    {
        for (const Cell& cell : cells) {
            const VelaRecordList rows = auditRowsOf(cell.table, cell.id);
            expectValue(rows.count() == 1 ? rows.front() : VelaRecord(), cell);
        }
    }

    TestContext context;
    VelaModel old;
    VelaModel editor;
    VelaModel model;

private:
    static void expectValue(const VelaRecord& row, const Cell& cell)
    {
        SCOPED_TRACE(QString("%1 %2 %3").arg(cell.table).arg(cell.id).arg(cell.field).toStdString());
        ASSERT_TRUE(row);
        EXPECT_EQ(row.isNull(cell.field), !cell.value.isValid());
        EXPECT_EQ(row.value(cell.field), cell.value);
    }
};
