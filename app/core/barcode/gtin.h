#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::Gtin {

// One article reaches the counter under several written forms of its GTIN (UPC-A with or
// without the EAN leading zero, a case code, a short UPC-E label). Codes stay texts: leading
// zeros matter.

bool isNumeric(const QString &text);
// Numeric and 8, 12, 13 or 14 long; the check digit is not tested.
bool looksLikeGtin(const QString &text);
// The GS1 check digit of the data digits; -1 when a character is not a digit, 0 for "".
int checkDigit(const QString &data);
bool isValid(const QString &text);
// The 12-digit UPC-A form of an 8-digit UPC-E code (number system 0 or 1); the check digit is
// carried over untested.
std::optional<QString> expandUpcE(const QString &text);
// The forms to look a code up under, the code itself first. An 8-digit code of number system
// 0 or 1 is read as UPC-E when its UPC-A form passes the check digit.
QStringList candidates(const QString &text);

} // namespace korvo::Gtin
