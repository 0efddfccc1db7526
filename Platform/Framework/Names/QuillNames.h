#pragma once

// The shared names: `ptn` and a table's name, `pfn` and a field's name, and the constants of QuillConstants.inc.
// They are ready before any other static object, so constant lists may be built from them.

#include <QString>

#define QUILL_CONSTANT(name, text) extern const QString name;
#include "QuillNames.inc"

/// What IQuillProjectService::getProjectType() answers in a budget or estimate audit, and in a settlement audit.
inline constexpr int c_nTarnYSProjType = 11;
inline constexpr int c_nTarnJSProjType = 12;
