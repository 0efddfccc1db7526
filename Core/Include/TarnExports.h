#pragma once

// What a host finds in the library by name.

#include "ITarnServiceFacade.h"

#define TARN_EXPORT Q_DECL_EXPORT

class IQuillContextService;

extern "C" {

/// Once per process, before any model is opened. `path` is the installation folder.
TARN_EXPORT void initEngine(const QString& path);

/// A new root facade, which the caller owns. The context must outlive it.
TARN_EXPORT ITarnServiceFacade* getTarnServiceFacade(IQuillContextService* context);
}
