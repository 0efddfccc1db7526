#pragma once

#include <algorithm>

/// A part of the bar, in percent, into which a step that counts from 0 to 100 of its own is drawn. Every form that
/// keeps one bar for several steps maps their figures through one of these.
struct TarnBarSpan
{
    static constexpr int kFull = 100;

    int from = 0;
    int to = kFull;

    /// Where `percentage` of the span stands on the bar.
    int at(int percentage) const { return from + std::clamp(percentage, 0, kFull) * (to - from) / kFull; }
    /// The same, but short of the span's end while the span has room: the end is the place of the step that follows,
    /// whose text would be lost if the work before it had already filled the bar that far.
    int before(int percentage) const { return to > from ? std::min(at(percentage), to - 1) : from; }
    /// How much of the span the bar standing at `shown` has filled, as the step drawn into it counts.
    int share(int shown) const { return to > from ? std::clamp((shown - from) * kFull / (to - from), 0, kFull) : 0; }
};

/// A span given by its ends, the later never before the earlier.
inline TarnBarSpan barSpan(int from, int to)
{
    return {.from = from, .to = std::max(from, to)};
}
