#pragma once

#include "IQuillDataProvider.h"

/// A copy of a submitted project's folder, kept in a temporary folder until it becomes an audit's editor copy.
class TarnSubmittedCopy
{
public:
    TarnSubmittedCopy(const IQuillDataProvider& submitted, QString beside);

    /// With a trailing separator.
    const QString& folder() const { return m_folder; }
    /// Replaces whatever editor copy the project had.
    void installIn(const IQuillDataProvider& audit) const;

private:
    QString m_folder;
    QString m_beside;
};
