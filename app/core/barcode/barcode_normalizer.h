#pragma once

#include <QString>

namespace korvo::BarcodeNormalizer {

// A scanned or typed code as the program compares it: controls, the space, DEL and the
// zero-width marks U+200B..U+200F dropped; Arabic-Indic and extended Arabic-Indic digits made
// Latin; everything else unchanged.
QString normalize(const QString &text);

} // namespace korvo::BarcodeNormalizer
