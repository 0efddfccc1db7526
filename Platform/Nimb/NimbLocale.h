#pragma once

#include <QByteArray>
#include <QString>

/// Makes Qt treat file names and arguments as UTF-8 whatever the locale, so that Chinese names work under LANG=C. A
/// name that is not valid UTF-8 still comes back as the same bytes, as fromSystemBytes() and systemBytes() keep it. A
/// program calls it once, before it makes its application object.
void useUtf8FileNames();

/// What the system gives as bytes (a file name, an argument, a variable) as a text: UTF-8, where each byte that is not
/// part of a valid sequence stands as one of U+DC80 to U+DCFF, a half of a surrogate pair that no valid text holds
/// alone.
QString fromSystemBytes(const QByteArray& bytes);
/// The bytes again: for a text without such halves, its UTF-8. Any other lone half is written as '?'.
QByteArray systemBytes(const QString& text);
