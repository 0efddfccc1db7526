#pragma once

/// The approved and the submitted side of one thing, named, so that the two cannot change places unnoticed.
template <typename Side>
struct TarnSides
{
    Side approved;
    Side submitted;

    /// Whether neither side is missing.
    bool both() const { return approved && submitted; }
};
