#include "features/printing/data/einvoice_qr.h"

#include "core/utils/number_text.h"
#include "features/printing/data/invoice_document.h"

#include <QDebug>
#include <QTextBoundaryFinder>
#include <exception>

namespace korvo::printing::einvoice_qr {

QString cutToUtf8Bytes(const QString &text, int maxBytes)
{
    if (text.toUtf8().size() <= maxBytes) {
        return text;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (text.left(at).toUtf8().size() > maxBytes) {
            break;
        }
        fits = at;
    }
    return text.left(fits);
}

QByteArray tlvField(quint8 tag, const QString &value)
{
    const QByteArray bytes = cutToUtf8Bytes(value, kMaxValueBytes).toUtf8();
    QByteArray field;
    field.append(static_cast<char>(tag));
    field.append(static_cast<char>(static_cast<quint8>(bytes.size())));
    field.append(bytes);
    return field;
}

QString isoLocal(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QByteArray payload(
    const QString &sellerName, const QString &taxNumber, const QDateTime &date, double total, double tax)
{
    return tlvField(1, sellerName) + tlvField(2, taxNumber) + tlvField(3, isoLocal(date))
        + tlvField(4, number_text::fixed(total, 2)) + tlvField(5, number_text::fixed(tax, 2));
}

QString base64For(const InvoiceDocument &invoice, const std::optional<db::CompanySetting> &company)
{
    try {
        const QString seller = company ? company->name.value_or(QString()) : kFallbackSellerName;
        const QString taxNumber = company ? company->taxNumber.value_or(QString()) : QString();
        return QString::fromLatin1(
            payload(seller, taxNumber, invoice.date, invoice.totalAmount, invoice.taxAmount).toBase64());
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("einvoice_qr: ") + QString::fromUtf8(e.what());
        return {};
    }
}

} // namespace korvo::printing::einvoice_qr
