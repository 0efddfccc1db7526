#pragma once

#include "TarnTypes.h"

class IQuillContextService;

/// Fills the submitted side of an audit model from the plain model that its approved side was copied from: the twins
/// of every row, and one audit row for each business row. After a failure the model stays as far as the copy got.
class TarnAuditModelBuilderEX
{
public:
    TarnAuditModelBuilderEX(VelaModel target, IQuillContextService* context);
    virtual ~TarnAuditModelBuilderEX() = default;

    void buildSSData(const VelaModel& source);

private:
    struct FieldMap
    {
        VelaCopyPlan twins;
        QStringList nestedTables;
    };

    void copyBusinessDB(const VelaDatabase& target, const VelaDatabase& source) const;
    void copyTableSS(const VelaTable& target, const VelaTable& source) const;
    static FieldMap makeSSFieldMap(const VelaTable& target, const VelaTable& source);
    void copyRecordSS(const VelaRecord& target, const VelaRecord& source, const FieldMap& map) const;

    void copyAuditingDB(const VelaDatabase& source, const VelaDatabase& audit) const;
    void copyAuditTable(const VelaTable& source, const VelaTable& audit) const;
    static void copySummaryDetailTable(const VelaTable& audit, const VelaDatabase& source);
    static void copyBuildingDetailTable(const VelaTable& audit, const VelaDatabase& source);
    /// Fills an audit row from one source row; `plan` says which source field fills which audit field.
    static void fillAuditRecord(const VelaRecord& auditRow, const VelaRecord& source, const VelaCopyPlan& plan);
    void fillFormulaEstiInfo(const VelaRecord& auditRow, const VelaRecord& measureItem) const;
    void fillNormItemCostType(const VelaRecord& auditRow, const VelaRecord& normItem) const;
    void setAuditValue(const VelaRecord& auditRow, const QString& field, const QVariant& value) const;
    static void appendNestedAuditRows(const VelaTable& owners, const QString& nestedField, const VelaTable& audit);

    VelaModel m_target;
    IQuillContextService* m_context;
    int m_estiType;
    bool m_estiByMarketRate;
    bool m_withinContract;
};
