#pragma once

#include "TarnSides.h"
#include "TarnTypes.h"

class IQuillContextService;
class ITarnNewJobService;

/// What the merge of a unit pair shares with that of two bids. It borrows its pointers; the hook host may be null.
class TarnContrastAuditBaseModelBuilder
{
public:
    static void matchCSXMMeasureItem(const TarnSides<VelaModel>& models);
    static void copyGrossRateTempletDict(const TarnSides<VelaModel>& models);

protected:
    TarnContrastAuditBaseModelBuilder(IQuillContextService* context, ITarnNewJobService* hookHost,
                                      TarnProductType product)
        : m_context(context), m_hookHost(hookHost), m_product(product)
    {}
    ~TarnContrastAuditBaseModelBuilder() = default;

    IQuillContextService* m_context;
    ITarnNewJobService* m_hookHost;
    TarnProductType m_product;
    /// Whether the day-work titles of both models have `CanOperator`, which then joins their key.
    bool m_dayWorkCanOperator = false;
};
