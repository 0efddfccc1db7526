/*
 * Hands value and places unchanged to the rounding in `vela`.
 */
#include "VelaNumbers.h"

#include "Functions.h"

double velaRound(double value, int places)
{
    return vela::roundedInDecimal(value, places);
}
