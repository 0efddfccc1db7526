#pragma once

#include "NimbFileUtils.h"

#include <QByteArray>
#include <QString>

// The ways in which the program reads a file from outside, which every refusal of an input holds for alike.

struct InputReader
{
    const char* what;
    QByteArray (*read)(const QString& path);
};

inline QByteArray readInWriteBack(const QString& path)
{
    const NimbWriteBack writeBack(path);
    return readInputFile(path);
}

inline constexpr InputReader kInputReaders[] = {
    {"an input", readInputFile},
    {"a file of the program's own", readFile},
    {"an input written back", readInWriteBack},
};
