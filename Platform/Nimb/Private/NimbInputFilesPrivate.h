#pragma once

#include "NimbException.h"
#include "NimbFileIdentity.h"

#include <QString>

#include <vector>

// What the write-back asks of the inputs (NimbInputFiles.cpp) when it replaces a file.

/// The files that the process has read from outside, in the order that they were read.
std::vector<NimbKnownFile> readInputs();

/// How an output shares an input's file.
enum class NimbSharing {
    HardLink,  ///< another name of the file, which a rename would part from it
    OtherName, ///< a name that leads to the input's own name, which a rename would replace
};

/// The refusal of `output`, which shares the file of `input` so.
NimbException sharingRefusal(const QString& output, const QString& input, NimbSharing sharing);
