#include "NimbFileUtils.h"
#include "QuillDescription.h"
#include "TestProjects.h"
#include "VelaModelFile.h"

using testing::IsEmpty;

namespace {

void collectSchemas(const VelaTableSchema& schema, QList<VelaTableSchema>& schemas)
{
    schemas.append(schema);
    for (const VelaFieldSchema& field : schema.fieldSchemas()) {
        if (field.fieldKind() == VelaFieldKind::NestedTable)
            collectSchemas(field.nestedSchema(), schemas);
    }
}

/// Every table of every installed model, nested ones included.
QList<VelaTableSchema> installedSchemas()
{
    QList<VelaTableSchema> schemas;
    for (const QString& file : findFilesRecursively(TestContext::testInstallPath())) {
        if (!file.endsWith(".VELA") && !file.endsWith(".FPE"))
            continue;
        for (const VelaDatabase& database : VelaModelFile::load(file).databases()) {
            for (const VelaTable& table : database.tables())
                collectSchemas(table.schema(), schemas);
        }
    }
    return schemas;
}

VelaRecord totalRow(const VelaModel& unit)
{
    return businessTable(unit, ptnSummary).locate(pfnGrossRateTypeID, kTotalGrossRateType);
}

} // namespace

// Most steps pass over a name that they cannot find, so a name that no template has would be a step that never runs.
TEST(Templates, HoldEveryTableAndFieldThatHasAConstant)
{
    const QList<VelaTableSchema> schemas = installedSchemas();
    std::vector<std::string> missing;
    const auto expectTable = [&](const QString& name) {
        if (std::ranges::none_of(schemas, [&](auto& table) { return table.isSelfName(name) || table.name() == name; }))
            missing.push_back("table " + name.toStdString());
    };
    const auto expectField = [&](const QString& name) {
        if (std::ranges::none_of(schemas, [&](auto& table) { return table.hasField(name); }))
            missing.push_back("field " + name.toStdString());
    };

#define QUILL_TABLE(name) expectTable(ptn##name);
#define QUILL_FIELD(name) expectField(pfn##name);
#include "QuillFieldNames.inc"
#include "QuillTableNames.inc"

    EXPECT_THAT(missing, IsEmpty());
}

TEST(Templates, UnitTotalCountsEachTopLevelItemOnce)
{
    const QByteArray shared = R"(
        "CSXMMeasureItem": [{"MeasureItemID": 1, "Amount": 20}, {"MeasureItemID": 2, "PID": 1, "Amount": 20}],
        "OtherItem": [{"OtherItemID": 1, "Amount": 3}, {"OtherItemID": 2, "PID": 1, "Amount": 3}],
        "FBFXNormItem": [{"NormItemID": 1, "Amount": 500.004}, {"NormItemID": 2, "PID": 1, "Amount": 500}]})";
    const QJsonObject bill = json(R"({"FBFXBQItem": [{"Amount": 100.1}, {"Amount": 0.2}, {}],)" + shared);

    for (const auto make : {plainModel, auditModel}) {
        const auto total = [&](const QString& ident, const QJsonObject& tables) {
            return totalRow(make(ident, tables, QuillModule::Budget, 6)).value(pfnAmount);
        };
        EXPECT_EQ(total(identBQEsti, bill), 123.3);
        EXPECT_EQ(total(identNormEsti, json("{" + shared)), 523.0);
        EXPECT_EQ(total(identBQEsti, {}), 0.0);
    }
}

TEST(Templates, EveryFormulaOfATemplateEvaluates)
{
    const VelaModel unit = auditModel(identBQEsti, json(R"({"FBFXBQItem": [{"Amount": 90}]})"));
    totalRow(unit).setAsFloat(pfn_SS_Amount, 100);
    const VelaTable indexes = businessTable(unit, ptnCostIndex);
    for (const VelaRecord& index : indexes.records())
        index.setAsFloat(pfn_SS_Value, 100);

    QStringList shown;
    for (const VelaRecord& row : businessTable(unit, ptnAuditingIndexInfo).records())
        shown.append(row.asString(pfnIndex));
    EXPECT_EQ(shown.join(' '), "100 壹佰元整 90 玖拾元整 -10 -10 -10 -100 -100 -100 -100");
    EXPECT_EQ(indexes.findByID(1).value(pfnValue), 90.0);

    const VelaTable summary = businessTable(auditModel(identBidFile), ptnSummary);
    const VelaRecord nodeRow = summary.newRecord();
    nodeRow.setAsInteger(pfnSummaryItemType, SummaryItemType::Node);
    nodeRow.setExpression(pfnBaseAmount, "12.5");
    summary.append(nodeRow);
    EXPECT_EQ(summary.locate(pfnSummaryItemType, SummaryItemType::Total).value(pfnAmount), 12.5);
}

TEST(Templates, AuditFormsKeepEveryPlainFieldAndStoreItsTwin)
{
    for (const QuillModule module : {QuillModule::Budget, QuillModule::Estimate, QuillModule::Settlement}) {
        for (const QString& ident : {identBidFile, identBQEsti, identNormEsti}) {
            const VelaModel audit = auditModel(ident, {}, module);
            for (const VelaTable& plain : plainModel(ident, {}, module).database(0).tables()) {
                const VelaTable table = businessTable(audit, plain.fullName());
                const VelaTable auditRows = auditingTable(audit, plain.fullName());
                for (const VelaFieldSchema& field : plain.schema().fieldSchemas()) {
                    const QString name = field.fieldName();
                    SCOPED_TRACE((ident + ' ' + plain.fullName() + '.' + name).toStdString());
                    ASSERT_TRUE(table.hasField(name));
                    if (!table.hasField(pfnIsRealDel) || field.fieldKind() == VelaFieldKind::NestedTable)
                        continue;
                    const VelaFieldSchema twin = table.schema().findFieldSchema(c_sSSPrefix + name);
                    ASSERT_TRUE(twin);
                    // A twin holds an ID of the submitted model, which must never be followed or cascade here.
                    EXPECT_NE(twin.fieldKind(), VelaFieldKind::ForeignKey);
                    EXPECT_TRUE(!auditRows || auditRows.hasField(name));
                }
            }
        }
    }
}

TEST(Templates, DeletingATitleTakesAllThatItOwnsButNoResource)
{
    const VelaModel unit = auditModel(identBQEsti, json(R"({
        "FBFXBQItemTitle": [{"BQItemTitleID": 1}, {"BQItemTitleID": 2, "PID": 1}],
        "FBFXBQItem": [{"BQItemID": 3, "BQItemTitleID": 2}],
        "FBFXNormItem": [{"NormItemID": 4, "BQItemID": 3}],
        "FBFXLMMDetail": [{"LMMDetailID": 5, "NormItemID": 4, "ResID": 6}],
        "Resource": [{"ResID": 6}, {"ResID": 7}], "CSXMLMMDetail": [{"ResID": 7}]})"));
    QuillDescription::fillModel(unit, json(R"({"AuditingDB": {
        "FBFXBQItem": [{"BQItemID": 3}], "FBFXLMMDetail": [{"LMMDetailID": 5}]}})"));

    businessTable(unit, ptnFBFXBQItemTitle).findByID(1).Delete();
    businessTable(unit, ptnResource).findByID(7).Delete();

    for (const QString& table : {ptnFBFXBQItemTitle, ptnFBFXBQItem, ptnFBFXNormItem, ptnFBFXLMMDetail}) {
        EXPECT_EQ(businessTable(unit, table).recordCount(), 0) << table.toStdString();
        EXPECT_EQ(auditingTable(unit, table).recordCount(), 0) << table.toStdString();
    }
    EXPECT_TRUE(businessTable(unit, ptnResource).findByID(6));
    EXPECT_EQ(businessTable(unit, ptnCSXMLMMDetail).recordCount(), 1);
}

TEST(Templates, TablesAnswerToTheirSecondNames)
{
    const VelaModel unit = auditModel(identBQEsti);
    const VelaModel bid = auditModel(identBidFile);
    const std::pair<VelaTable, QString> cases[] = {
        {businessTable(unit, "FBFX:BQItem"), ptnFBFXBQItem},
        {auditingTable(unit, "QTXM:ExtraExpenseItem"), ptnQTXMExtraExpenseItem},
        {businessTable(unit, ptnBudgetSubLettingDetail), ptnAudiBudgetSubLettingDetail},
        {auditingTable(unit, ptnMaterialStorageDetail), ptnAudiMaterialStorageDetail},
        {auditingTable(unit, ptnTradeSummary_SummaryDetail), ptnAudiTradeSummary_SummaryDetail},
        {auditingTable(unit, ptnBQTradeSummary_SummaryDetail), ptnAudiBQTradeSummary_SummaryDetail},
        {auditingTable(bid, ptnBuildingIncentiveFee), ptnAudiBidNode_BuildingIncentiveFee},
        {auditingTable(bid, ptnBuildingProjectSettlement), ptnAudiBidNode_BuildingProjectSettlement},
    };
    for (const auto& [table, fullName] : cases)
        EXPECT_EQ(table ? table.fullName() : QString(), fullName);
}

TEST(Templates, GenerationFourHasOnlyTheOldNames)
{
    for (const QString& ident : {identBidFile, identBQEsti, identNormEsti}) {
        const VelaModel old = auditModel(ident, {}, QuillModule::Budget, 4);
        for (const VelaTable& table : old.database(0).tables()) {
            for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
                const QString name = table.fullName() + '.' + field.fieldName();
                EXPECT_FALSE(name.contains(c_sSSPrefix) || name.endsWith(pfnIsRealDel)) << name.toStdString();
            }
        }
        EXPECT_TRUE(businessTable(old, ptnCSXMMeasureItem).hasField("_SH_Amount"));
        EXPECT_TRUE(businessTable(old, ptnCSXMMeasureItem).hasField(pfnSymbol));
        EXPECT_EQ(auditingTable(old, ptnCSXMMeasureItem).schema().findFieldSchema(pfnBaseAmount).dataType(),
                  VelaDataType::Text);
    }
}

TEST(Templates, ACopyFromAnotherUnitKeepsTheContractType)
{
    const VelaModel within = auditModel(identHTNBQEsti, {}, QuillModule::Settlement);
    const VelaModel outside = auditModel(identHTWBQEsti, {}, QuillModule::Settlement);

    optionsOf(outside).assign(optionsOf(within));

    EXPECT_EQ(optionsOf(within).value(pfnJS_HTType), kWithinContract);
    EXPECT_EQ(optionsOf(outside).value(pfnJS_HTType), 1);
}
