#pragma once

#include <QString>

// Text and number helpers. None of them depends on the locale.

/// Equal without regard to case.
bool sameText(const QString& a, const QString& b);

/// At most `count` characters from the zero-based `position`.
QString copy(const QString& text, int position, int count);

/// Replaces every occurrence, with regard to case.
QString stringReplace(QString text, const QString& before, const QString& after);

QString intToStr(qint64 value);

/// "True" and "False" with `useWords`, else "-1" and "0".
QString boolToStr(bool value, bool useWords);

/// The shortest text that reads back as the same number; without an exponent for any amount of money.
QString floatToStr(double value);

double strToFloatDef(const QString& text, double fallback);

/// "true" and "false" in any case, or a number (0 is false); anything else gives `fallback`.
bool strToBoolDef(const QString& text, bool fallback);

/// All of `bytes` as UTF-8, a NUL byte and what follows it too, where QString::fromUtf8 of a QByteArray stops at the
/// first NUL and would leave the rest of a file unread.
QString wholeUtf8(const QByteArray& bytes);

/// Whether the code unit at `index` is a surrogate that is not half of a pair, and so stands for no character.
bool isLoneSurrogate(const QString& text, int index);

bool sameValue(double a, double b, double tolerance);

/// Equal within single precision.
bool sameFloat(float a, float b);
