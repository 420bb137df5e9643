#pragma once

namespace korvo::db::codecs {

// Rounds half away from zero to the given number of decimals (0 to 9), reading the value as a
// decimal of nine places first, so that 1.005 gives 1.01 as a person expects, not the 1.0 that
// the binary value 1.00499999... would give. A result of zero is +0.0.
double roundHalfAwayFromZero(double value, int decimals);

// Money as stored: two decimals.
inline double roundMoney(double value)
{
    return roundHalfAwayFromZero(value, 2);
}

// Stock quantities as stored: nine decimals, so sums of fractions do not drift.
inline double roundQuantity(double value)
{
    return roundHalfAwayFromZero(value, 9);
}

} // namespace korvo::db::codecs
