#include "core/utils/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace korvo::number_text {

QString shortestReal(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 3, value);
    char *end = result.ptr;
    const bool hasMark = std::memchr(buffer, '.', static_cast<size_t>(end - buffer)) != nullptr
        || std::memchr(buffer, 'e', static_cast<size_t>(end - buffer)) != nullptr;
    if (!hasMark) {
        *end++ = '.';
        *end++ = '0';
    }
    return QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
}

} // namespace korvo::number_text

namespace korvo::number_text {

namespace {
namespace number_text_fixed {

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

bool isAllZero(const char *begin, const char *end)
{
    for (const char *p = begin; p != end; ++p) {
        if (*p != '0' && *p != '.') {
            return false;
        }
    }
    return true;
}

} // namespace number_text_fixed
} // namespace

QString fixed(double value, int decimals)
{
    if (std::isnan(value) || std::isinf(value)) {
        return shortestReal(value);
    }
    decimals = std::clamp(decimals, 0, 20);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e21) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    }
    // Up to 21 integer digits, a point and 21 decimals.
    char buffer[64];
    char *end = nullptr;
    if (number_text_fixed::exactDecimalDigits(magnitude) == decimals + 1) {
        // The exact value may sit half-way: print it exactly and round the last 5 away from zero
        // ourselves, since the C library rounds such ties to even.
        end = std::to_chars(
            buffer + 1, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals + 1)
                  .ptr;
        const bool roundUp = *(end - 1) >= '5';
        --end;
        if (decimals == 0) {
            --end; // the point
        }
        if (roundUp) {
            char *p = end - 1;
            while (p >= buffer + 1) {
                if (*p == '.') {
                    --p;
                    continue;
                }
                if (*p == '9') {
                    *p = '0';
                    --p;
                    continue;
                }
                ++*p;
                break;
            }
            if (p < buffer + 1) {
                buffer[0] = '1';
                const QString digits = QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
                return value < 0 ? u'-' + digits : digits;
            }
        }
    } else {
        end = std::to_chars(buffer + 1, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals)
                  .ptr;
    }
    const QString digits = QString::fromLatin1(buffer + 1, static_cast<qsizetype>(end - buffer - 1));
    if (value < 0 && !number_text_fixed::isAllZero(buffer + 1, end)) {
        return u'-' + digits;
    }
    return digits;
}

std::optional<double> parseReal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    std::string ascii;
    ascii.reserve(static_cast<size_t>(trimmed.size()));
    bool seenMark = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c));
            seenDigit = true;
        } else if (c >= 0x0660 && c <= 0x0669) {
            ascii.push_back(static_cast<char>('0' + (c - 0x0660)));
            seenDigit = true;
        } else if (c == u'.' || c == u',' || c == 0x066B) {
            if (seenMark) {
                return std::nullopt;
            }
            seenMark = true;
            ascii.push_back('.');
        } else if ((c == u'-' || c == u'+') && i == 0) {
            if (c == u'-') {
                ascii.push_back('-');
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit) {
        return std::nullopt;
    }
    double value = 0;
    const char *begin = ascii.data();
    const char *stop = ascii.data() + ascii.size();
    const auto result = std::from_chars(begin, stop, value);
    if (result.ec != std::errc() || result.ptr != stop || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace korvo::number_text

namespace korvo::number_text {

QString latinDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) {
            c = QChar(u'0' + (c.unicode() - 0x0660));
        }
    }
    return result;
}

} // namespace korvo::number_text
