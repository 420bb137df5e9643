#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo {

enum class StatementEntryKind { invoice, invoiceReturn, moneyIn, moneyOut };

// One line of a customer's or supplier's statement, in the base currency. The two statements
// turn their own rows into these; the shared statement views and documents read only these.
struct StatementEntry {
    StatementEntryKind kind = StatementEntryKind::invoice;
    // Translated when shown.
    QString titleKey;
    QDateTime date;
    // The document or payment amount, shown as it is.
    double amount = 0;
    double balanceAfter = 0;
    // Signed: positive raises the balance (a sale to a customer, a purchase from a supplier).
    double balanceChange = 0;
    std::optional<QString> docNumber;
    std::optional<QString> note;
    // An invoice line's payment type key ("cash", "deferred").
    std::optional<QString> paymentTypeKey;
    // A money line's payment method key ("cash", "cheque").
    std::optional<QString> methodKey;
    std::optional<double> paidAmount;
    // For an invoice, what is still due on it.
    std::optional<double> remainingAmount;
    // 0 when the statement has no count.
    int productCount = 0;
    // The invoice a money line belongs to.
    std::optional<QString> relatedInvoice;

    bool isInvoice() const
    {
        return kind == StatementEntryKind::invoice || kind == StatementEntryKind::invoiceReturn;
    }

    // The kind and title of a statement row by its type text; a type the statements do not
    // name ("cheque_returned") is money going out, titled by the type itself.
    struct RowKind {
        StatementEntryKind kind;
        QString titleKey;
        bool operator==(const RowKind &) const = default;
    };
    static RowKind rowKind(const QString &rowType)
    {
        using K = StatementEntryKind;
        if (rowType == u"sale") {
            return { K::invoice, QStringLiteral("invoice_type_sale") };
        }
        if (rowType == u"purchase") {
            return { K::invoice, QStringLiteral("invoice_type_purchase") };
        }
        if (rowType == u"sale_return") {
            return { K::invoiceReturn, QStringLiteral("invoice_type_sale_return") };
        }
        if (rowType == u"purchase_return") {
            return { K::invoiceReturn, QStringLiteral("invoice_type_purchase_return") };
        }
        if (rowType == u"in") {
            return { K::moneyIn, QStringLiteral("receive") };
        }
        if (rowType == u"out") {
            return { K::moneyOut, QStringLiteral("pay") };
        }
        return { K::moneyOut, rowType };
    }

    // The number shown for a row: its reference, else "#" and the receipt id for a receipt row.
    static std::optional<QString> docNumberOf(
        const std::optional<QString> &reference, const QString &source, qint64 id)
    {
        if (reference && !reference->isEmpty()) {
            return reference;
        }
        if (source == u"receipt") {
            return QStringLiteral("#") + QString::number(id);
        }
        return std::nullopt;
    }

    bool operator==(const StatementEntry &) const = default;
};

} // namespace korvo
