/*
 * Takes project packages apart into new working folders, changes or inspects what lies there, and
 * zips the result into new files, so the source package is only read. The second half builds JSON
 * descriptions of units and projects instead, which nest into each other: a unit goes into a
 * project or stands alone. Folder paths are joined by plain concatenation and so must end with a
 * separator.
 */
#include "TestPackages.h"

#include "NimbZipFile.h"
#include "VelaModelFile.h"
#include "VelaScopes.h"

#include <QJsonArray>

QString unpacked(const QString& file, const QString& password)
{
    QString folder = makeWorkingFolder();
    NimbZipFile::extract(file, folder, password);
    return folder;
}

QStringList filesBelow(const QString& folder)
{
    return findFilesRecursively(folder).replaceInStrings(includeTrailingPathDelimiter(folder), QString());
}

// The change works on an unpacked folder, and the result is zipped into another new folder, so the
// copy can keep the file's name without replacing the original.
QString altered(const QString& file, const std::function<void(const QString&)>& change)
{
    const QString folder = unpacked(file);
    change(folder);
    QString copy = makeWorkingFolder() + extractFileName(file);
    NimbZipFile package;
    package.addFolder(folder);
    package.saveToFile(copy);
    return copy;
}

// The edit receives a const reference, yet what it changes through it, such as the schema in
// makeStale(), is what gets saved back to the same path.
void editModelFile(const QString& path, const std::function<void(const VelaModel&)>& edit)
{
    const VelaModel model = VelaModelFile::load(path);
    edit(model);
    VelaModelFile::save(model, path);
}

ReportReferences reportReferences(const QString& projectFile)
{
    const QString file = unpacked(projectFile) + "VelaFiles/" + CFuncDataFileName;
    // Without function data the result has no entries and no faults, so a caller that expects
    // references must look at the entry count too.
    if (!fileExists(file))
        return {};
    const VelaModel funcData = VelaModelFile::load(file);
    const VelaTable folders = businessTable(funcData, ptnReportFolder);
    const VelaTable reports = businessTable(funcData, ptnReport);
    ReportReferences found;
    const auto check = [&](const VelaRecord& row, const QString& field, const VelaTable& named) {
        // A field holds IDs separated by commas: "3, 7" counts as two entries, and empty parts
        // count as none. An entry is a fault if it is no number, if its table is missing, or if no
        // row has that ID.
        for (const QString& entry : valueIfPresent(row, field).toString().split(u',', Qt::SkipEmptyParts)) {
            ++found.entries;
            bool isNumber = false;
            const int id = entry.trimmed().toInt(&isNumber);
            if (!isNumber || !named || !named.findByID(id))
                found.faults << QString("%1 %2: %3 names no row of %4: %5")
                                    .arg(row.table().name())
                                    .arg(row.id())
                                    .arg(field, named ? named.name() : QString("a missing table"), entry);
        }
    };
    for (const VelaRecord& node : businessTable(funcData, ptnBidNode).records()) {
        check(node, pfnReportFolderIDs, folders);
        check(node, pfnReportIDs, reports);
    }
    for (const VelaRecord& report : reports.records())
        check(report, pfnReportFolderID, folders);
    return found;
}

void makeStale(const QString& folder)
{
    const QString models = folder + CVelaFilesFolderName + '/';
    QuillIniFile ini(models + CConfigIniName);
    for (const QString& section : ini.readSections())
        ini.writeString(section, "TemplateHash", "of last year");
    QStringList units;
    findFiles(models, "Quill*.VELA", units);
    for (const QString& unit : std::as_const(units)) {
        editModelFile(unit, [](const VelaModel& model) {
            // The schema mode is held for as long as the field is being removed. A unit without
            // the bill item table is saved with its schema as it was.
            const VelaModeScope schemaMode(model, VelaMode::Schema);
            if (const VelaTable items = businessTable(model, ptnFBFXBQItem))
                items.schema().removeField(pfnRemark);
        });
    }
}

QJsonObject oneItemUnit(double amount, const QJsonObject& options)
{
    // With a quantity of 1, the rate and the amount can both be the given figure and still agree.
    const QJsonObject item{{"BQItemID", 1}, {"BQItemTitleID", 1}, {"Code", "010101001001"}, {"Description", "平整场地"},
                           {"Unit", "m2"},  {"Quantity", 1},      {"Rate", amount},         {"Amount", amount}};
    const QJsonObject title{{"BQItemTitleID", 1}, {"Description", "土石方工程"}};
    return {{dbnBusinessDB, QJsonObject{{ptnOption, QJsonArray{options}},
                                        {ptnFBFXBQItemTitle, QJsonArray{title}},
                                        {ptnFBFXBQItem, QJsonArray{item}}}}};
}

QJsonObject projectOf(const QList<QJsonObject>& units, const QJsonObject& bidOptions)
{
    QJsonArray nodes{json(R"({"BidNodeID": 0, "NodeType": 0, "NodeName": "示例工程"})"),
                     json(R"({"BidNodeID": 1, "PID": 0, "NodeType": 1, "NodeName": "一号楼"})")};
    QJsonObject unitsByID;
    for (const QJsonObject& unit : units) {
        // The project and the building are already in the array, so its size gives the IDs 2, 3
        // and so on. The same ID keys the unit's content, which ties it to its node.
        const int id = nodes.size();
        nodes.append(
            QJsonObject{{"BidNodeID", id}, {"PID", 1}, {"NodeType", 2}, {"NodeName", QString("单位%1").arg(id)}});
        unitsByID[QString::number(id)] = unit;
    }
    const QJsonObject tables{{ptnOption, QJsonArray{bidOptions}}, {ptnBidNode, nodes}};
    return {{"bid", QJsonObject{{dbnBusinessDB, tables}}}, {"units", unitsByID}};
}

QJsonObject standAlone(const QJsonObject& unit)
{
    return {{"unit", unit}};
}
