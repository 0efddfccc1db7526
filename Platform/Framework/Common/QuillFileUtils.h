#pragma once

#include "NimbFileUtils.h"
#include "NimbIniFile.h"
#include "QuillTypes.h"

#include <optional>

using QuillIniFile = NimbIniFile;
using QuillIniFileUpdateLocker = NimbIniUpdateLocker;

class QuillFileUtils
{
public:
    /// Puts the source folder, under its own name, inside `target`, replacing files that are there. It never descends
    /// into `target` when that lies inside the source. A missing source is skipped; a write that fails throws.
    static void copyDirectory(const QString& source, const QString& target);
    static void removeDirectory(const QString& path);
};

/// "YS", "BE" or "JS".
QString moduleCode(QuillModule module);
/// Without regard to case; nothing for a text that is no module's code.
std::optional<QuillModule> moduleOfCode(const QString& code);

/// What a project file's extension says.
struct QuillFileKind
{
    static constexpr int kCurrentGeneration = 6;
    static constexpr int kOldestGeneration = 4;

    bool isAudit = false;
    QuillModule module = QuillModule::Budget; ///< of a plain file; an audit file's extension does not tell
    int generation = kCurrentGeneration;
};

class QuillFileExtUtils
{
public:
    /// Nothing for an extension that is not the suite's.
    static std::optional<QuillFileKind> kindOf(const QString& path);

    /// What `generate` or `compare` adds to their inputs besides copies of them, and an upgrade to an old audit, with
    /// room to spare: a preview, an editor overview and configuration, the index models.
    static constexpr int kEntryHeadroom = 100;
    /// The most entries that a package of `path`'s kind may hold, read or written, so that whatever a command makes
    /// of inputs within their bounds stays within the package limit. An audit gets the limit. A plain project gets a
    /// third of it, less the headroom: compare keeps the approved side's files, adds a unit for each unit of the
    /// submitted side alone and copies the submitted project into the editor folder. An old audit gets as much, since
    /// its upgrade packs the editor folder as a plain project of its own.
    static int entryBound(const QString& path);

    static bool isQuill4File(const QString& path);
    static bool isQuill5File(const QString& path);
    static bool isQuill6File(const QString& path);
    static bool isJorv5File(const QString& path);
    static bool isJorv6File(const QString& path);
    static bool isPexo5File(const QString& path);
    static bool isPexo6File(const QString& path);
    static bool isTarn4File(const QString& path);
    static bool isTarn5File(const QString& path);
    static bool isTarn6File(const QString& path);
};

/// The name of a node's model file: `CBidEditorQuillFileName`, `CBuildingEditorQuillFileName` or `CQuillFileName`.
QString getNodeModelFileName(NodeType type, int nodeID);
