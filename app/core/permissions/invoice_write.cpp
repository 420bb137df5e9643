#include "core/permissions/invoice_write.h"

#include <QSet>

namespace korvo::invoice_write {

namespace {
namespace invoice_write_cpp {

constexpr std::array kTypes { db::InvoiceType::Sale, db::InvoiceType::ReturnSale, db::InvoiceType::Purchase,
    db::InvoiceType::ReturnPurchase, db::InvoiceType::Offer };

void appendOnce(QStringList &list, QSet<QString> &seen, const QString &code)
{
    if (!seen.contains(code)) {
        seen.insert(code);
        list.append(code);
    }
}

} // namespace invoice_write_cpp
} // namespace

QString name(InvoiceWrite family)
{
    switch (family) {
    case InvoiceWrite::edit:
        return QStringLiteral("edit");
    case InvoiceWrite::delete_:
        return QStringLiteral("delete");
    case InvoiceWrite::cancel:
        return QStringLiteral("cancel");
    }
    return {};
}

QString toString(InvoiceWrite family)
{
    return QStringLiteral("InvoiceWrite.") + name(family);
}

QString familyCode(InvoiceWrite family)
{
    return QStringLiteral("invoices.") + name(family);
}

QString of(InvoiceWrite family, db::InvoiceType type)
{
    return familyCode(family) + u'_' + db::toWire(type);
}

QStringList typeCodes(InvoiceWrite family)
{
    QStringList codes;
    for (db::InvoiceType type : invoice_write_cpp::kTypes) {
        codes.append(of(family, type));
    }
    return codes;
}

std::optional<QString> everyTypeCodeOf(const QString &code)
{
    for (InvoiceWrite family : kFamilies) {
        if (typeCodes(family).contains(code)) {
            return familyCode(family);
        }
    }
    return std::nullopt;
}

QStringList roleCodes(const QStringList &ticked)
{
    QSet<QString> familyCodes;
    for (InvoiceWrite family : kFamilies) {
        familyCodes.insert(familyCode(family));
    }
    QStringList result;
    QSet<QString> seen;
    for (const QString &code : ticked) {
        if (!familyCodes.contains(code)) {
            invoice_write_cpp::appendOnce(result, seen, code);
        }
    }
    const QSet<QString> tickedSet(ticked.cbegin(), ticked.cend());
    for (InvoiceWrite family : kFamilies) {
        bool all = true;
        for (const QString &code : typeCodes(family)) {
            all = all && tickedSet.contains(code);
        }
        if (all) {
            invoice_write_cpp::appendOnce(result, seen, familyCode(family));
        }
    }
    return result;
}

QStringList expandForEditor(const QStringList &stored)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &code : stored) {
        invoice_write_cpp::appendOnce(result, seen, code);
    }
    for (InvoiceWrite family : kFamilies) {
        if (stored.contains(familyCode(family))) {
            for (const QString &code : typeCodes(family)) {
                invoice_write_cpp::appendOnce(result, seen, code);
            }
        }
    }
    return result;
}

} // namespace korvo::invoice_write
