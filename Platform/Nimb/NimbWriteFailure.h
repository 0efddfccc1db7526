#pragma once

#include "NimbException.h"

/// A file or a folder could not be written or made, for the system's reason `cause()`. In the working folder its role
/// is NimbFileRole::WorkingFolder, elsewhere NimbFileRole::Output.
class NimbWriteFailure : public NimbException
{
public:
    NimbWriteFailure(const QString& path, const QString& cause, NimbFileRole role = NimbFileRole::Output, int error = 0,
                     const QString& action = QStringLiteral("cannot write"))
        : NimbException(
              path + QStringLiteral(": ") + action + QStringLiteral(": ") + cause,
              NimbFileFault{.role = role, .file = path, .entry = {}, .cause = cause, .error = error, .writing = true})
    {}

    const QString& path() const { return file(); }
};
