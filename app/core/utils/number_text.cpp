#include "core/utils/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
