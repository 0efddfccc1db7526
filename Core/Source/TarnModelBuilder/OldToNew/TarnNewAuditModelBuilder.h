#pragma once

#include "TarnTypes.h"

class TarnAuditRowCopy;

/// Carries what only an audit has from an older audit model into a new one whose approved side is filled already:
/// twins, marks, remarks, the submitted copies of whole tables, and the audit database.
class TarnNewAuditModelBuilder
{
public:
    enum class Source { Current, Generation4 };

    virtual ~TarnNewAuditModelBuilder() = default;

    void copyModelData(const VelaModel& oldModel, const VelaModel& newModel, Source source);

private:
    struct FieldMap
    {
        VelaCopyPlan values;
        QStringList nestedTables;
        bool rateFallsBack = false;
    };

    void copyBusinessDB(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase) const;
    static void copyAuditingProcessInfo(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase);
    void copyTableByID(const VelaTable& oldTable, const VelaTable& newTable) const;
    QString oldNameOf(const QString& field) const;
    FieldMap makeFieldMap(const VelaTable& oldTable, const VelaTable& newTable) const;
    void copyRecordFromOld(const VelaRecord& oldRow, const VelaRecord& newRow, const FieldMap& map) const;

    void copyAuditingDB(const VelaDatabase& oldDatabase, const VelaDatabase& newDatabase) const;
    static void copyMeasureItemRows(const VelaTable& oldTable, const VelaTable& newTable);
    static void copyResourceRows(const VelaTable& oldTable, const VelaTable& newTable);
    static void copyLMMDetailRows(const VelaTable& oldTable, const VelaTable& newTable);
    static void copyAuditRow(const VelaRecord& oldRow, const TarnAuditRowCopy& newTable);
    static void completeGeneration4(const VelaModel& oldModel, const VelaModel& newModel);

    bool m_generation4 = false;
    bool m_copySDFields = false;
};
