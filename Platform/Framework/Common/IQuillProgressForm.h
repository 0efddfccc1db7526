#pragma once

#include "NimbList.h"

/// The host's progress display. It is called on the main thread only.
class IQuillProgressForm
{
public:
    static constexpr int kNotShown = -1;

    virtual ~IQuillProgressForm() = default;
    virtual void beginProgress(const NimbString& taskName) = 0;
    virtual void updateProgress(const NimbString& stepName, int percentage) = 0;
    virtual void endProgress() = 0;
    /// kNotShown while the form is hidden.
    virtual int currentPercentage() = 0;
};
