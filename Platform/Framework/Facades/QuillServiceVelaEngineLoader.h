#pragma once

#include "NimbException.h"
#include "NimbFileUtils.h"

/// What a product does before the data engine starts. The products of this platform all do the same: they make sure
/// that the installation is there.
class QuillServiceVelaEngineLoader
{
public:
    virtual ~QuillServiceVelaEngineLoader() = default;

    virtual void initEngine(const QString& path)
    {
        if (!path.isEmpty() && !directoryExists(path))
            throw NimbException(path + QStringLiteral(": the installation folder is missing"));
    }
};

using JorvServiceVelaEngineLoader = QuillServiceVelaEngineLoader;
