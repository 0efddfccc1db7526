#pragma once

/// Rounds to `places` decimals, or to tens, hundreds… when negative, half away from zero, as the formulas' FRound
/// does. It rounds the 15 decimal digits that a double is good for, so 2.675, held as 2.67499999999999982, becomes
/// 2.68. Figures shown beside the totals that formulas round are rounded by this, so that they agree. An infinity
/// stays one, and NaN NaN; only a formula refuses them.
double velaRound(double value, int places);
