#include "core/utils/number_text.h"

#include "core/utils/rounding.h"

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
    const std::string digits = roundedDecimalDigits(magnitude, decimals, DecimalReading::ExactValue);
    const QString text = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    // A result that rounds to zero has no minus sign.
    if (value < 0 && digits.find_first_not_of("0.") != std::string::npos) {
        return u'-' + text;
    }
    return text;
}

std::optional<double> parseReal(const QString &text, DecimalMarks marks)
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
        } else if (c == u'.' || c == 0x066B || (c == u',' && marks == DecimalMarks::pointOrComma)) {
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
