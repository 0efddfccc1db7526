#pragma once

#include "TarnYSBidDataProvider.h"

class TarnJSBidDataProvider : public TarnYSBidDataProvider
{
public:
    /// The option that leaves the audit basis out of a package does not hold for a settlement.
    QStringList filesFilter(const QString& name, QStringList& files) override
    {
        return QuillBaseBidDataProvider::filesFilter(name, files); // NOLINT(bugprone-parent-virtual-call)
    }
};

/// The caller owns the provider; null means that there is no construction project.
inline IQuillBidDataProvider* loadTarnJSBidDataProviderFromPath(const QString& path)
{
    return loadProviderFromPath(std::make_unique<TarnJSBidDataProvider>(), path, __func__);
}
