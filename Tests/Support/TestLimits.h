#pragma once

#include "NimbZipFile.h"

#include <functional>

/// The package limits as given while it lives, and those from before it afterwards: lowered, to show at a small size
/// what a bound does, or lifted, to make a package that the program itself would refuse.
class PackageLimits
{
public:
    explicit PackageLimits(const NimbZipFile::Limits& limits) { NimbZipFile::setLimits(limits); }
    /// The limits of now, as `change` leaves them.
    explicit PackageLimits(const std::function<void(NimbZipFile::Limits&)>& change)
    {
        NimbZipFile::Limits changed = m_saved;
        change(changed);
        NimbZipFile::setLimits(changed);
    }
    ~PackageLimits() { NimbZipFile::setLimits(m_saved); }
    Q_DISABLE_COPY_MOVE(PackageLimits)

private:
    const NimbZipFile::Limits m_saved = NimbZipFile::limits();
};
