#pragma once

#include <QString>
#include <optional>

namespace korvo::number_text {

// The shortest decimal text that reads back as the same double; a whole number keeps
// ".0" (12.0), as stored texts and text forms of rows expect. NaN and infinities print as
// "NaN", "Infinity" and "-Infinity".
QString shortestReal(double value);

} // namespace korvo::number_text

namespace korvo::number_text {

// Exactly `decimals` decimals (0..20), rounding the exact stored value half away from zero:
// 12.5 → "13", 0.125 → "0.13", 1.005 → "1.00" (its stored value lies below 1.005). Latin
// digits, "." as the decimal mark, no grouping; a result that rounds to zero has no minus
// sign. Magnitudes of 1e21 and above come out in exponent notation.
QString fixed(double value, int decimals);

// Which decimal marks a form accepts; the Arabic decimal separator (U+066B) always reads as one.
enum class DecimalMarks { pointOrComma, pointOnly };

// A typed number: Latin or Arabic-Indic digits, "." or "," (or the Arabic decimal separator)
// as the decimal mark, an optional leading sign, surrounding spaces ignored. NaN, infinities
// and anything unreadable give none, never 0.
std::optional<double> parseReal(const QString &text, DecimalMarks marks = DecimalMarks::pointOrComma);

} // namespace korvo::number_text

namespace korvo::number_text {

// Arabic-Indic digits (U+0660..U+0669) replaced by Latin ones; every other character kept.
QString latinDigits(const QString &text);

} // namespace korvo::number_text
