#pragma once

namespace korvo::latin_digits {

// Numbers and dates formatted through QLocale's default show the digits 0 to 9 in every
// interface language: the default formatting locale becomes English. Texts in the interface's
// own language (grouping, decimal marks, date names) come from `number_text` and ICU with Latin
// digits asked for explicitly. Called once at start-up.
void enforceLatinDigits();

} // namespace korvo::latin_digits
