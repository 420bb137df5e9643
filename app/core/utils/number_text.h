#pragma once

#include <QString>

namespace korvo::number_text {

// The shortest decimal text that reads back as the same double; a whole number keeps
// ".0" (12.0), as stored texts and text forms of rows expect. NaN and infinities print as
// "NaN", "Infinity" and "-Infinity".
QString shortestReal(double value);

} // namespace korvo::number_text
