#pragma once

#include "features/printing/data/print_view.h"
#include "features/receipts/data/models/receipt_models.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace korvo::receipts {

// What the printed receipt shows, texts already translated by the caller's lookups.
struct ReceiptPrintout {
    std::optional<QString> companyName;
    QImage logo; // null: no logo line
    ReceiptGroup group;
    db::Receipt receipt; // normally the group's head
    QString kindName;
    QString paymentMethodName;
    std::optional<QString> balanceText;
    QString partyName;
    bool rightToLeft = false;
    QDateTime printedAt;
    double width = 0; // the paper's print width
};

// The receipt as a page of the printout kit, at the paper's width.
printing::PrintView buildReceiptPrintView(const ReceiptPrintout &printout);
// The receipt's own amount with two decimals, then its currency when it has one: "150.00 DZD".
QString receiptPrintAmount(const db::Receipt &receipt);
// "dd/MM/yyyy - hh:mm a" with English markers and Latin digits, whatever the language.
QString receiptPrintDate(const QDateTime &moment);

} // namespace korvo::receipts
