/*
 * Unpacks a project archive into a working folder, loads the models it finds there and nests them
 * in one JSON object, then deletes the folder. A model file that is absent leaves its key out, and
 * describeFolder() reads the form of the project from the keys that describeProject() inserted. An
 * editor copy is described the same way under a key of its own, except a generation 4 bid editor,
 * whose units are found by file name. Failures deeper down need not name the archive, since dump()
 * prefixes them with it.
 */
#include "IQuillDataProvider.h"
#include "NimbZipFile.h"
#include "QuillDescription.h"
#include "QuillDescriptionKeys.h"
#include "QuillException.h"
#include "VelaModelFile.h"

namespace {

namespace Key = DescriptionKey;

void addModel(QJsonObject& description, const QString& key, const QString& file)
{
    if (fileExists(file))
        description.insert(key, QuillDescription::describeModel(VelaModelFile::load(file)));
}

QJsonObject describeUnits(const QuillProjectFolder& folder, const VelaModel& bid)
{
    QJsonObject units;
    // The bid decides which files are looked for: a node whose type owns no model file is passed
    // over, and one whose file is absent gets no key.
    for (const VelaRecord& node : businessTable(bid, ptnBidNode).records()) {
        if (ownsModelFile(nodeType(node)))
            addModel(units, QString::number(node.id()),
                     folder.models + getNodeModelFileName(nodeType(node), node.id()));
    }
    return units;
}

/// `hasIndexModels`: of a generation whose construction projects have an index model, which pack makes unless told
/// that there is none. One made from a project of generation 4 has none.
QJsonObject describeProject(const QuillProjectFolder& folder, bool hasIndexModels)
{
    QJsonObject project;
    // The bid file settles the form. When it exists, a stand-alone unit file beside it is not
    // described.
    const bool isConstruction = fileExists(folder.models + CBidFile);
    if (isConstruction) {
        const VelaModel bid = VelaModelFile::load(folder.models + CBidFile);
        project.insert(Key::Bid, QuillDescription::describeModel(bid));
        project.insert(Key::Units, describeUnits(folder, bid));
    } else {
        addModel(project, Key::Unit, folder.models + CJobFileName);
    }
    addModel(project, Key::FuncData, folder.models + CFuncDataFileName);
    addModel(project, Key::Config, folder.models + CConfigFileName);
    addModel(project, Key::Index, folder.indexFile());
    // The explicit null tells pack() to make no index model. Without the key it would build one
    // from the template for this generation.
    if (isConstruction && hasIndexModels && !project.contains(Key::Index))
        project.insert(Key::Index, QJsonValue::Null);
    addModel(project, Key::Basis, folder.basisFile());
    return project;
}

/// Its unit files carry the node IDs of the audit project, so its own bid says nothing about them.
QJsonObject describeOldBidEditor(const QuillProjectFolder& folder)
{
    QJsonObject units;
    for (const QString& pattern : {CBDSFileName, CQuillFileName}) {
        QStringList files;
        findFiles(folder.models, pattern.arg('*'), files);
        // The key is the file name after its first underscore, so X_12 gives 12. If both patterns
        // find the same ID, the file of the second replaces the first.
        for (const QString& file : files)
            addModel(units, extractFileNameOnly(file).section('_', 1), file);
    }
    QJsonObject editor{{Key::Units, units}};
    addModel(editor, Key::Bid, folder.models + CBidFile);
    addModel(editor, Key::FuncData, folder.models + CFuncDataFileName);
    addModel(editor, Key::Config, folder.models + CConfigFileName);
    return editor;
}

QJsonObject describeFolder(const QuillProjectFolder& folder, bool hasIndexModels)
{
    QJsonObject project = describeProject(folder, hasIndexModels);
    const bool isStandAlone = project.contains(Key::Unit);
    if (!isStandAlone && !project.contains(Key::Bid))
        throw QuillException("it holds no project");

    const QuillProjectFolder oldEditor = folder.oldEditor(isStandAlone);
    // At most one editor copy is described, and the current folder wins over the old one.
    if (directoryExists(folder.editor().models))
        project.insert(Key::Editor, describeProject(folder.editor(), hasIndexModels));
    else if (directoryExists(oldEditor.models))
        project.insert(Key::Editor,
                       isStandAlone ? describeProject(oldEditor, hasIndexModels) : describeOldBidEditor(oldEditor));

    if (const QString region = QuillProjectOverview::read(folder.root).region; !region.isEmpty())
        project.insert(Key::Region, region);
    return project;
}

} // namespace

QJsonObject QuillDescription::dump(const QString& file, const QString& password)
{
    const std::optional<QuillFileKind> kind = QuillFileExtUtils::kindOf(file);
    if (!kind)
        throw QuillException(file + ": the extension is not that of a project file");
    const bool hasIndexModels = kind->generation != QuillFileKind::kOldestGeneration;

    const QString folder = makeWorkingFolder();
    NimbZipFile::extract(file, folder, password, QuillFileExtUtils::entryBound(file));
    try {
        QJsonObject description = describeFolder(QuillProjectFolder(folder), hasIndexModels);
        deleteTree(folder);
        return description;
    } catch (...) {
        // Paths inside the folder are told as entries of the file; a failure about the folder itself, as its removal,
        // is one of the copy that it holds.
        QString text = currentFailureText();
        // This must come before the removal below, which would leave such a text starting with a
        // bare colon. With the folder /tmp/w, "/tmp/w: busy" becomes "its unpacked copy: busy",
        // while "/tmp/w/a: bad" becomes "/a: bad".
        if (text.startsWith(folder + u':'))
            text.replace(0, static_cast<int>(folder.size()), QStringLiteral("its unpacked copy"));
        throw QuillException(file + ": " + text.remove(folder));
    }
}
