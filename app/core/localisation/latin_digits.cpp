#include "core/localisation/latin_digits.h"

#include <QLocale>

namespace korvo {

void latin_digits::enforceLatinDigits()
{
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace korvo
