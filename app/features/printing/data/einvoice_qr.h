#pragma once

#include "database/tables/people_admin.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::printing {
struct InvoiceDocument;
}

// The e-invoice QR of simplified tax invoices: five TLV fields (seller, tax number, date and
// time, total, tax), Base64-encoded.
namespace korvo::printing::einvoice_qr {

// The seller's name when the company has no settings row.
inline const QString kFallbackSellerName = QStringLiteral("Korvo");
// A field's length is one byte.
inline constexpr int kMaxValueBytes = 255;

// The longest start of `text` whose UTF-8 fits in `maxBytes`, cut between whole characters
// (a letter keeps its marks).
QString cutToUtf8Bytes(const QString &text, int maxBytes);
// Tag, length, UTF-8 value; a value over 255 bytes is cut as above.
QByteArray tlvField(quint8 tag, const QString &value);
// Local time, milliseconds, no zone: "2024-03-05T14:07:59.000".
QString isoLocal(const QDateTime &at);
QByteArray payload(
    const QString &sellerName, const QString &taxNumber, const QDateTime &date, double total, double tax);
// The Base64 text the QR carries; the empty text when it cannot be built.
QString base64For(const InvoiceDocument &invoice, const std::optional<db::CompanySetting> &company);

} // namespace korvo::printing::einvoice_qr
