/*
 * Times the `upgrade` command on a unit of 40,000 items against one of 10,000, once for each of
 * two kinds of old audit. Both kinds start from the tables of `tablesOf`: one is generated by the
 * program and then aged by editing its files, the other is put together directly as an old
 * project. The files are made before `reportRatio` starts, so making them is not part of the time.
 */
#include "TarnTypes.h"
#include "TestPackages.h"
#include "TestPairs.h"
#include "VelaScopes.h"
#include "WholeProgram.h"

#include <QJsonArray>

namespace {

constexpr int kLargeUnit = 40'000;
constexpr int kItemsPerResource = 4;

QJsonObject tablesOf(int items)
{
    // The resources grow with the items: 10,000 for the large unit, 2,500 for the quarter.
    return pricedBill(items, items / kItemsPerResource);
}

/// An audit whose template lacked a twin of the bill items and one of the resources.
QString staleAudit(int items)
{
    const QStringList generate = host("generate", {packed(projectOf({unitOf(tablesOf(items))}), "plain.quill6")});
    Command(generate).run();
    // `host` puts the output path last, so `generate.last()` is the audit that the run above has
    // made.
    return altered(generate.last(), [](const QString& folder) {
        QuillIniFile(folder + "VelaFiles/Config.ini").writeString("2", c_sINTarnHash, "of last year");
        editModelFile(folder + "VelaFiles/Quill_2.VELA", [](const VelaModel& unit) {
            const VelaModeScope schemaMode(unit, VelaMode::Schema);
            businessTable(unit, ptnFBFXBQItem).schema().removeField(ssName(pfnLaborRate));
            businessTable(unit, ptnResource).schema().removeField(ssName(pfnCode));
        });
    });
}

/// A unit of generation 4 in which nothing was audited yet: each value has its twin, and each row its audit row.
QJsonObject oldAuditOf(const QJsonObject& plainTables)
{
    // Serves only for its schemas: the key of each table, the twins it has, and whether it has an
    // audit table.
    const VelaModel form = auditModel(identBQEsti, {}, QuillModule::Budget, QuillFileKind::kOldestGeneration);
    QJsonObject business;
    QJsonObject auditing;
    for (const QString& name : plainTables.keys()) {
        const VelaTable table = businessTable(form, name);
        const QString key = table.schema().primaryKey();
        QJsonArray rows;
        QJsonArray auditRows;
        for (const auto& plain : plainTables[name].toArray()) {
            QJsonObject row = plain.toObject();
            // `keys()` returns a list of its own, so the inserts below do not disturb the loop. A
            // field without a twin in this generation, such as the key may be, stays single.
            for (const QString& field : row.keys()) {
                if (table.hasField(c_sSHPrefix + field))
                    row.insert(c_sSHPrefix + field, row.value(field));
            }
            rows.append(row);
            auditRows.append(QJsonObject{{key, row.value(key)}});
        }
        business[name] = rows;
        if (auditingTable(form, name))
            auditing[name] = auditRows;
    }
    return {{dbnBusinessDB, business}, {dbnAuditingDB, auditing}};
}

QString generation4Audit(int items)
{
    const QJsonObject tables = tablesOf(items);
    const QJsonObject bid = json(R"({"BidNode": [{"BidNodeID": 0, "NodeType": 0},
                                                 {"BidNodeID": 2, "PID": 0, "NodeType": 2, "_SH_BidNodeID": -1}]})");
    // The unit goes in twice: with twins and audit rows under `units`, and as the plain tables
    // under `editor`.
    return packed({{"bid", unitOf(bid)},
                   {"units", QJsonObject{{"2", oldAuditOf(tables)}}},
                   {"editor", QJsonObject{{"units", QJsonObject{{"2", unitOf(tables)}}}}}},
                  "old.tarn4");
}

/// Against a quarter of the rows and of the resources. The aim is a ratio of at most 5.
void upgradeFourTimesTheRows(benchmark::State& state, QString (*auditOf)(int items))
{
    reportRatio(state, Command(host("upgrade", {auditOf(kLargeUnit)})),
                Command(host("upgrade", {auditOf(kLargeUnit / 4)})));
}

BENCHMARK_CAPTURE(upgradeFourTimesTheRows, stale, staleAudit)->Apply(wholeProgram);
BENCHMARK_CAPTURE(upgradeFourTimesTheRows, generation4, generation4Audit)->Apply(wholeProgram);

} // namespace
