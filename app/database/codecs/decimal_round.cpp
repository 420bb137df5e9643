#include "database/codecs/decimal_round.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korvo::db::codecs {

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 9) {
        return value;
    }
    // Nine decimals first: the digits a person wrote (1.005), and the sum or difference they
    // meant (10.1 - 10.095 is 0.005, not the 0.004999999999999005 of binary arithmetic).
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 9);
    if (result.ec != std::errc()) {
        return value;
    }
    std::string text(buffer, result.ptr);
    const size_t dot = text.find('.');
    std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // At nine decimals the text is already the rounded value: read it back, so that the
    // result is the double nearest to those digits (0.1 + 0.2 gives 0.3, not 0.30000000000000004).
    const bool roundUp
        = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
    std::string digits
        = intPart + fraction.substr(0, std::min(fraction.size(), static_cast<size_t>(decimals)));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[static_cast<size_t>(i)];
        }
    }
    const size_t intLength = digits.size() - static_cast<size_t>(decimals);
    const std::string rounded = digits.substr(0, intLength) + '.' + digits.substr(intLength);
    double out = 0.0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), out);
    if (out == 0.0) {
        return 0.0;
    }
    return value < 0 ? -out : out;
}

} // namespace korvo::db::codecs
