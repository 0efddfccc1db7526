#pragma once

#include "TarnBaseUpdateService.h"

/// What the handlers of bids and of units share: they take their models from their service, and hand them back when
/// they have finished. After a failure the service keeps those that it had.
class TarnUpdateModelHandler : public QuillBaseUpdateModelHandler
{
public:
    void finish() override;

protected:
    /// `progressForm` may be null.
    TarnUpdateModelHandler(TarnBaseUpdateService* service, IQuillProgressForm* progressForm);

    const TarnUpdateInputs& m_in;
    IQuillProgressForm* const m_progressForm;
    VelaModel m_oldFuncData;
    VelaModel m_newFuncData;
};
