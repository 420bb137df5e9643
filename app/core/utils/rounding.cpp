#include "core/utils/rounding.h"

#include <charconv>
#include <cmath>

namespace korvo {

namespace {
namespace rounding_cpp {

// Number of decimal digits of the exact value of a finite double (0 for integers).
int exactDecimalDigits(double magnitude)
{
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent); // magnitude = mantissa * 2^exponent
    if (mantissa == 0) {
        return 0;
    }
    auto bits = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
    int lowExponent = exponent - 53;
    while (bits != 0 && (bits & 1ULL) == 0) {
        bits >>= 1;
        ++lowExponent;
    }
    return lowExponent < 0 ? -lowExponent : 0;
}

// Cuts a fixed text ("12.3456") to `keep` decimals, rounding half up on the first digit cut.
std::string cutHalfUp(std::string text, int keep)
{
    const size_t dot = text.find('.');
    const size_t cut = dot + 1 + static_cast<size_t>(keep);
    const bool roundUp = text[cut] >= '5';
    text.resize(keep == 0 ? dot : cut);
    if (!roundUp) {
        return text;
    }
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') {
            continue;
        }
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    return '1' + text;
}

} // namespace rounding_cpp
} // namespace

std::string roundedDecimalDigits(double magnitude, int decimals, DecimalReading reading)
{
    int printed = decimals;
    if (reading == DecimalReading::NineDecimals && decimals < 9) {
        printed = 9;
    } else if (reading == DecimalReading::ExactValue
        && rounding_cpp::exactDecimalDigits(magnitude) == decimals + 1) {
        // The exact value sits half-way: print it whole and round the last 5 away from zero here,
        // since the C library rounds such ties to even.
        printed = decimals + 1;
    }
    // Up to 21 integer digits, a point and 21 decimals.
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, printed);
    std::string text(buffer, result.ptr);
    return printed == decimals ? text : rounding_cpp::cutHalfUp(std::move(text), decimals);
}

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 9) {
        return value;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 9007199254740992.0) {
        return value; // from 2^53 up every double is a whole number
    }
    // The rounded digits read back give the double nearest to them: 0.1 + 0.2 at nine decimals is
    // 0.3, not 0.30000000000000004.
    const std::string digits = roundedDecimalDigits(magnitude, decimals, DecimalReading::NineDecimals);
    double out = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (out == 0.0) {
        return 0.0;
    }
    return value < 0 ? -out : out;
}

} // namespace korvo
