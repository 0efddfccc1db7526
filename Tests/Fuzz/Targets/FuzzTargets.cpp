/*
 * Takes arbitrary bytes as a model file, a package or an expression and works the engine with
 * them. The expected refusal is caught and becomes false, while other exceptions leave the target
 * and count as faults. An accepted model is also read through, edited, saved and loaded again, so
 * that a bad state let in by loading shows up.
 */
#include "FuzzTargets.h"

#include "ModelFrames.h"
#include "NimbFileUtils.h"
#include "NimbZipFile.h"
#include "SmallModel.h"

#include <stdexcept>

namespace {

// Catches `Refusal` and nothing else. Callers that ignore the result allow the step to be refused
// but not to fail in another way.
template <typename Refusal = VelaException, typename Action>
bool succeeds(Action&& action)
{
    try {
        action();
        return true;
    } catch (const Refusal&) {
        return false;
    }
}

// Goes down into nested tables by recursion, for each record that holds one.
void readEverything(const VelaTable& table)
{
    succeeds([&] { recordsInTreeOrder(table); });
    for (const VelaFieldSchema& field : table.schema().fieldSchemas()) {
        succeeds([&] { table.sort(field.fieldName()); });
        for (const VelaRecord& record : table.records()) {
            if (field.nestedSchema())
                readEverything(record.asTable(field.index()));
            else
                succeeds([&] { table.locate(field.fieldName(), record.value(field.index())); });
        }
    }
}

void editEverything(const VelaTable& table)
{
    const VelaUpdateScope update(table.model());
    for (const VelaRecord& record : table.records()) {
        succeeds([&] { table.newRecord().assign(record); });
        succeeds([&] { record.Delete(); });
    }
    succeeds([&] { table.clear(); });
}

} // namespace

bool fuzzModel(const QByteArray& input)
{
    // Input that already begins like a frame is taken as it is, so damaged frames are tried as
    // well.
    const QByteArray file = input.startsWith("\x28\xB5\x2F\xFD") ? input : framed(input);
    VelaModel model;
    if (!succeeds([&] { model = VelaModelFile::fromBytes(file); }))
        return false;
    for (const VelaDatabase& database : model.databases()) {
        for (const VelaTable& table : database.tables()) {
            readEverything(table);
            editEverything(table);
        }
    }
    // What could be loaded can be saved and loaded again.
    VelaModelFile::fromBytes(VelaModelFile::toBytes(model));
    return true;
}

bool fuzzPackage(const QByteArray& input)
{
    // One folder serves all calls in the process; each call overwrites the package.
    static const QString root = makeWorkingFolder();
    const QString package = root + "package.zip";
    const QString folder = root + "inside/project/";
    writeFile(package, input);
    const bool accepted = succeeds<NimbException>([&] { NimbZipFile::extract(package, folder, "secret"); });
    deleteTree(folder);
    // With the target folder deleted, the package must be the only file left. That folder lies two
    // levels below `root`, so an entry that climbs out by one or two levels is still counted.
    if (findFilesRecursively(root).size() != 1)
        throw std::logic_error("a file was written outside the project folder");
    return accepted;
}

bool fuzzExpression(const QByteArray& input)
{
    const SmallModel small;
    small.model.setVariable("Total", "FBFXItem.Amount.SUM");
    add(small.items, {{"Code", "A"}, {"Type", 1}, {"Rate", 2.675}, {"Quantity", 3}});
    const VelaRecord record = add(small.items, {{"PID", 1}, {"Done", true}, {"Rate", -1e12}});
    add(record.asTable("Notes"), {{"Rate", 0.5}});

    const QString text = QString::fromUtf8(input);
    const bool accepted = succeeds([&] { record.evalExpr(text); });
    succeeds([&] { small.items.createRecordList(text); });
    // Not wrapped, and neither is the saving below: storing a text as a formula must not throw,
    // even when it cannot be evaluated.
    record.setExpression("Quantity", text);
    succeeds([&] { record.value("Amount"); });
    VelaModelFile::toBytes(small.model);
    return accepted;
}
