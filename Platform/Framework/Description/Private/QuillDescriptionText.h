#pragma once

#include <QByteArray>
#include <QString>

/// What a JSON reader lets through but a description must not hold: a key given twice in one object, of which the
/// reader would keep the last without a word, and a lone surrogate in a text, which no character can stand for.
/// Throws a QuillException that names the file, the line and the place. Any text may be given: what is no JSON is
/// left to the JSON reader. Nesting takes no stack, whatever its depth.
void checkDescriptionText(const QByteArray& text, const QString& path);
