/*
 * Works out how the rows of an audit table are filled from a submitted one, as lists of field
 * moves that a merge can replay for row after row. The constructor scans the target's fields for
 * twins, descriptive fields, the link, the owner key and the nested tables, and `of` keeps the
 * result per pair of schemas. Moves hold field indexes, not names, so a plan fits only the two
 * schemas that it was built from, in that order. TarnBorrowedTwins starts from the same twin list
 * and narrows it.
 */
#include "TarnTablePlan.h"

#include "NimbStrUtils.h"
#include "TarnPlanCache.h"

namespace {

using Kind = TarnTablePlan::Kind;

/// They say what a row is. None holds a quantity, a price, a formula or the ID of another row of the project.
const QStringList kShownFields = {pfnSequenceNo,
                                  pfnSeqNo,
                                  pfnCode,
                                  pfn_Code,
                                  pfnAddiCode,
                                  pfnFileCode,
                                  pfnCostCode,
                                  pfnDescription,
                                  pfnSpec,
                                  pfnUnit,
                                  pfnWorkScope,
                                  pfnType,
                                  pfnBQItemType,
                                  pfnNormItemType,
                                  pfnCostTypeID,
                                  pfnOtherItemTypeID,
                                  pfnGrossRateTypeID,
                                  pfnEstiStyle,
                                  pfnCanOperator,
                                  pfnIsQuantifiableBill,
                                  pfnIsVisible,
                                  pfnDayWorkGrossRateTempletID};

bool isTitleTable(const QString& name)
{
    return name.endsWith(QLatin1String("Title"), Qt::CaseInsensitive);
}

// The exact names are tried first and the suffix test is the fallback, so a table named in the
// list keeps its own kind. A name that fits neither is Other.
Kind kindOf(const VelaTableSchema& table)
{
    const std::pair<QString, Kind> kinds[] = {{ptnBQItem, Kind::BillItem},
                                              {ptnMeasureItem, Kind::MeasureItem},
                                              {ptnNormItem, Kind::NormItem},
                                              {ptnLMMDetail, Kind::MaterialDetail},
                                              {ptnOverallServiceCost, Kind::ServiceCost}};
    for (const auto& [name, kind] : kinds) {
        if (sameText(table.name(), name))
            return kind;
    }
    return isTitleTable(table.name()) ? Kind::Title : Kind::Other;
}

// Keeps calculated fields and nested tables out of both copy plans; nested tables are listed
// apart, in nestedTables.
bool takesValues(const VelaFieldSchema& field)
{
    return field.fieldKind() != VelaFieldKind::Calculated && field.fieldKind() != VelaFieldKind::NestedTable;
}

// A twin's source is the field whose name is left once the prefix is cut off. A twin that finds no
// such field gets no move.
VelaCopyPlan planTwins(const VelaTableSchema& target, const VelaTableSchema& source)
{
    VelaCopyPlan plan;
    for (const VelaFieldSchema& twin : target.fieldSchemas()) {
        if (!twin.fieldName().startsWith(c_sSSPrefix) || !takesValues(twin))
            continue;
        QString name = twin.fieldName().mid(c_sSSPrefix.size());
        // An expression twin looks for a source field with the same suffix first. When the source
        // has none, the suffix goes too: a twin for `Rate` plus the suffix then reads from `Rate`
        // itself.
        const bool keepsFormula = name.endsWith(c_sExprSuffix);
        if (keepsFormula && !source.hasField(name))
            name.chop(c_sExprSuffix.size());
        if (const VelaFieldSchema plain = source.findFieldSchema(name)) {
            // The formula's text is taken only when an expression twin that is no formula field
            // reads from one that is. In the other cases the value is copied.
            const bool asText = keepsFormula && plain.isFormula() && !twin.isFormula();
            plan.push_back(
                {twin.index(), plain.index(), asText ? VelaFieldCopy::What::FormulaText : VelaFieldCopy::What::Value});
        }
    }
    return plan;
}

VelaCopyPlan planShownFields(const VelaTableSchema& target, const VelaTableSchema& source)
{
    VelaCopyPlan plan;
    for (const VelaFieldSchema& field : target.fieldSchemas()) {
        const QString name = field.fieldName();
        if (kShownFields.contains(name) && takesValues(field) && source.hasField(name))
            plan.push_back({field.index(), source.indexOf(name)});
    }
    return plan;
}

} // namespace

// A table counts as a tree only when both sides have the parent field; with it on one side alone,
// rows are not matched by level.
TarnTablePlan::TarnTablePlan(const VelaTableSchema& target, const VelaTableSchema& source)
    : kind(kindOf(target)), twins(planTwins(target, source)), shown(planShownFields(target, source)),
      isTree(target.hasField(pfnPID) && source.hasField(pfnPID))
{
    // The link is the twin of the target's own primary key, so it can hold the ID of the submitted
    // row.
    if (const QString name = ssName(target.primaryKey()); target.hasField(name))
        link = name;
    for (const VelaFieldSchema& field : target.fieldSchemas()) {
        const QString name = field.fieldName();
        if (field.fieldKind() == VelaFieldKind::NestedTable) {
            const VelaTableSchema nested = field.nestedSchema();
            // Two conditions: the submitted table has a field of this name, and the nested rows
            // have a link of their own to record their partner in.
            if (source.hasField(name) && nested.hasField(ssName(nested.primaryKey())))
                nestedTables.append(name);
        } else if (field.fieldKind() == VelaFieldKind::ForeignKey && field.isOwnedByMaster() && name != pfnPID) {
            // The parent field was ruled out above because it points into the same table, not to
            // an owner. Should several keys qualify, the last in field order stands, and
            // ownerIsTitle goes with it.
            ownerKey = name;
            ownerIsTitle = isTitleTable(field.masterTableName());
        }
    }
}

std::shared_ptr<const TarnTablePlan> TarnTablePlan::of(const VelaRecord& target, const VelaRecord& source)
{
    return cachedPlan<TarnTablePlan>(target.schema(), source.schema());
}

TarnBorrowedTwins::TarnBorrowedTwins(const VelaTableSchema& target, const VelaTableSchema& source)
    : moves(planTwins(target, source))
{
    // Drops a move when the target has the plain field as well. A twin of `Price` stays only if
    // the target has no `Price`.
    std::erase_if(
        moves, [&](const VelaFieldCopy& move) { return target.hasField(source.fieldSchema(move.source).fieldName()); });
}
