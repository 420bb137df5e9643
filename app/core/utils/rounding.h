#pragma once

#include <string>

namespace korvo {

// How a double is read before it is rounded to fewer decimals.
enum class DecimalReading {
    // The exact binary value: 1.005 is stored as 1.00499999..., so two decimals give 1.00.
    // Texts of stored numbers are written this way.
    ExactValue,
    // The value read at nine decimals first: the digits a person wrote (1.005 gives 1.01) and the
    // sum or difference they meant (10.1 - 10.095 is 0.005, not 0.004999999999999005). Amounts and
    // quantities that are stored are rounded this way. Up to nine decimals.
    NineDecimals,
};

// The decimal digits of `magnitude` (finite, 0 <= magnitude < 1e21) with exactly `decimals`
// decimals (0..20), rounded half away from zero after the given reading: "1.01", "13", "0.000".
std::string roundedDecimalDigits(double magnitude, int decimals, DecimalReading reading);

// Rounds half away from zero to the given number of decimals (0 to 9), reading the value at nine
// decimals first. A result of zero is +0.0; NaN, infinities and other decimal counts come back
// unchanged.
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

} // namespace korvo
