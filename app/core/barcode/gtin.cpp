#include "core/barcode/gtin.h"

namespace korvo::Gtin {

bool isNumeric(const QString &text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool looksLikeGtin(const QString &text)
{
    const qsizetype n = text.size();
    return isNumeric(text) && (n == 8 || n == 12 || n == 13 || n == 14);
}

int checkDigit(const QString &data)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        const QChar c = data.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        sum += (c.unicode() - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

bool isValid(const QString &text)
{
    if (!looksLikeGtin(text)) {
        return false;
    }
    return checkDigit(text.left(text.size() - 1)) == text.back().unicode() - u'0';
}

std::optional<QString> expandUpcE(const QString &text)
{
    if (text.size() != 8 || !isNumeric(text)
        || (text[0] != QLatin1Char('0') && text[0] != QLatin1Char('1'))) {
        return std::nullopt;
    }
    const QString d = text.mid(1, 6);
    const QChar d6 = d[5];
    QString middle;
    if (d6 <= QLatin1Char('2')) {
        middle = d.left(2) + d6 + QStringLiteral("0000") + d.mid(2, 3);
    } else if (d6 == QLatin1Char('3')) {
        middle = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    } else if (d6 == QLatin1Char('4')) {
        middle = d.left(4) + QStringLiteral("00000") + d[4];
    } else {
        middle = d.left(5) + QStringLiteral("0000") + d6;
    }
    return text[0] + middle + text[7];
}

QStringList candidates(const QString &text)
{
    QStringList out { text };
    const auto add = [&out](const QString &form) {
        if (!form.isEmpty() && !out.contains(form)) {
            out.append(form);
        }
    };
    if (!isNumeric(text)) {
        return out;
    }
    switch (text.size()) {
    case 8:
        // A UPC-E label carries the check digit of its UPC-A form, not one of its own eight
        // digits; an EAN-8 whose expansion fails that check gets no made-up forms.
        if (const std::optional<QString> upcA = expandUpcE(text); upcA && isValid(*upcA)) {
            add(*upcA);
            add(QLatin1Char('0') + *upcA);
        }
        break;
    case 12:
        add(QLatin1Char('0') + text);
        break;
    case 13:
        if (text[0] == QLatin1Char('0')) {
            add(text.mid(1));
        }
        break;
    case 14:
        if (isValid(text)) {
            const QString data = text.mid(1, 12);
            const QString ean = data + QString::number(checkDigit(data));
            add(ean);
            if (ean.startsWith(QLatin1Char('0'))) {
                add(ean.mid(1));
            }
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace korvo::Gtin
