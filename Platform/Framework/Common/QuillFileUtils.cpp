/*
 * Tells project files apart by extension and derives from that their kind and the number of
 * entries their package may hold. It also copies folders, turns modules into codes and back, and
 * names a node's model file. kindOf searches one table of extensions and entryBound builds on its
 * answer, while the tests for a single extension compare with literals of their own. No call
 * leaves state behind, so they may come in any order.
 */
#include "QuillFileUtils.h"

#include "NimbZipFile.h"

#include <QDir>

#include <algorithm>

namespace {

struct KnownExtension
{
    // Holds the leading dot, so a name that merely ends in the same letters does not match.
    const char* extension;
    QuillFileKind kind;
};

// No entry is the end of another, so the order of the search does not matter.
constexpr KnownExtension kExtensions[] = {
    {".quill4", {false, QuillModule::Budget, 4}},    {".quill5", {false, QuillModule::Budget, 5}},
    {".quill6", {false, QuillModule::Budget, 6}},    {".jorv5", {false, QuillModule::Settlement, 5}},
    {".jorv6", {false, QuillModule::Settlement, 6}}, {".pexo5", {false, QuillModule::Estimate, 5}},
    {".pexo6", {false, QuillModule::Estimate, 6}},   {".tarn4", {true, QuillModule::Budget, 4}},
    {".tarn5", {true, QuillModule::Budget, 5}},      {".tarn6", {true, QuillModule::Budget, 6}},
};

/// In the order of QuillModule.
const QStringList kModuleCodes = {QStringLiteral("YS"), QStringLiteral("BE"), QStringLiteral("JS")};

bool hasExtension(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

QString absoluteFolder(const QString& path)
{
    // The closing delimiter lets copyDirectory compare whole folder names by prefix: /a/b/ does
    // not begin /a/bc/.
    return includeTrailingPathDelimiter(QDir(normalizedPath(path)).absolutePath());
}

} // namespace

void QuillFileUtils::copyDirectory(const QString& source, const QString& target)
{
    if (!directoryExists(source))
        return;
    const QString from = absoluteFolder(source);
    const QString into = absoluteFolder(target);
    const QString copy = into + QDir(from).dirName() + u'/';
    const bool targetIsInside = into.startsWith(from);
    // Listed before the copy's folder is made, so that files copied below cannot turn up in the
    // list.
    const QStringList files = findFilesRecursively(from);
    forceDirectories(copy);
    for (const QString& file : files) {
        // Files already in a target inside the source are skipped. The rest keep their path below
        // the source: with /a/src copied into /b, /a/src/x/y goes to /b/src/x/y.
        if (!targetIsInside || !file.startsWith(into))
            copyFile(file, copy + file.mid(from.size()), true);
    }
}

void QuillFileUtils::removeDirectory(const QString& path)
{
    deleteTree(path);
}

QString moduleCode(QuillModule module)
{
    return kModuleCodes.at(static_cast<int>(module));
}

std::optional<QuillModule> moduleOfCode(const QString& code)
{
    // "be" is looked up as "BE" and found at index 1; a text that is not listed gives -1.
    const int index = kModuleCodes.indexOf(code.toUpper());
    return index < 0 ? std::nullopt : std::optional(static_cast<QuillModule>(index));
}

std::optional<QuillFileKind> QuillFileExtUtils::kindOf(const QString& path)
{
    for (const KnownExtension& known : kExtensions) {
        if (hasExtension(path, known.extension))
            return known.kind;
    }
    return std::nullopt;
}

int QuillFileExtUtils::entryBound(const QString& path)
{
    const int limit = NimbZipFile::limits().entries;
    const std::optional<QuillFileKind> kind = kindOf(path);
    if (!kind || (kind->isAudit && kind->generation == QuillFileKind::kCurrentGeneration))
        return limit;
    // Were the limit 1000, the bound would be (1000 - 100) / 3 = 300. A limit below the headroom
    // gives 0, not a negative bound.
    return std::max(0, (limit - kEntryHeadroom) / 3);
}

bool QuillFileExtUtils::isQuill4File(const QString& path)
{
    return hasExtension(path, ".quill4");
}

bool QuillFileExtUtils::isQuill5File(const QString& path)
{
    return hasExtension(path, ".quill5");
}

bool QuillFileExtUtils::isQuill6File(const QString& path)
{
    return hasExtension(path, ".quill6");
}

bool QuillFileExtUtils::isJorv5File(const QString& path)
{
    return hasExtension(path, ".jorv5");
}

bool QuillFileExtUtils::isJorv6File(const QString& path)
{
    return hasExtension(path, ".jorv6");
}

bool QuillFileExtUtils::isPexo5File(const QString& path)
{
    return hasExtension(path, ".pexo5");
}

bool QuillFileExtUtils::isPexo6File(const QString& path)
{
    return hasExtension(path, ".pexo6");
}

bool QuillFileExtUtils::isTarn4File(const QString& path)
{
    return hasExtension(path, ".tarn4");
}

bool QuillFileExtUtils::isTarn5File(const QString& path)
{
    return hasExtension(path, ".tarn5");
}

bool QuillFileExtUtils::isTarn6File(const QString& path)
{
    return hasExtension(path, ".tarn6");
}

QString getNodeModelFileName(NodeType type, int nodeID)
{
    if (type == NodeType::BidEditor)
        return CBidEditorQuillFileName;
    // Types other than the two editors share CQuillFileName; the bid editor's name above takes no
    // ID.
    return (type == NodeType::BuildingEditor ? CBuildingEditorQuillFileName : CQuillFileName).arg(nodeID);
}
