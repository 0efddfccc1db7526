#pragma once

#include "TarnYSJobDataProvider.h"
#include "TarnYSJobProjectReaderWriter.h"

class TarnJSJobDataProvider : public TarnYSJobDataProvider
{
public:
    using TarnYSJobDataProvider::TarnYSJobDataProvider;
};

/// Reads what the budget audit's reader reads, and makes settlement audits of it.
class TarnJSJobProjectReader : public TarnYSJobProjectReader, public virtual ITarnJSJobProjectReader
{
public:
    TarnJSJobProjectReader(ITarnNewJobService* hookHost, IQuillContextService* context,
                           NimbPluginFacades* pluginFacades)
        : TarnYSJobProjectReader(hookHost, context, pluginFacades)
    {
        m_product = TarnProductType::Settlement;
    }
};
