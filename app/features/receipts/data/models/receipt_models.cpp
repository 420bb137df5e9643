#include "features/receipts/data/models/receipt_models.h"

#include "core/utils/number_text.h"
#include "core/utils/rounding.h"

#include <QHash>
#include <cmath>

namespace korvo {

QString toWire(ReceiptType type)
{
    return type == ReceiptType::receive ? QStringLiteral("in") : QStringLiteral("out");
}

QString toWire(ReceiptSourceType type)
{
    return type == ReceiptSourceType::customer ? QStringLiteral("customer") : QStringLiteral("supplier");
}

QString toWire(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("cash");
    case PaymentMethod::bank:
        return QStringLiteral("bank");
    case PaymentMethod::cheque:
        return QStringLiteral("cheque");
    }
    return QStringLiteral("cash");
}

ReceiptType receiptTypeOf(const std::optional<QString> &text)
{
    return text && *text == u"out" ? ReceiptType::pay : ReceiptType::receive;
}

ReceiptSourceType receiptSourceTypeOf(const std::optional<QString> &text)
{
    return text && *text == u"supplier" ? ReceiptSourceType::supplier : ReceiptSourceType::customer;
}

PaymentMethod paymentMethodOf(const std::optional<QString> &text)
{
    if (text && *text == u"bank") {
        return PaymentMethod::bank;
    }
    if (text && *text == u"cheque") {
        return PaymentMethod::cheque;
    }
    return PaymentMethod::cash;
}

QString formatReceiptAmount(double amount)
{
    QString text = number_text::fixed(amount, 2);
    if (text.endsWith(QLatin1String(".00"))) {
        text.chop(3);
    } else if (text.endsWith(u'0')) {
        text.chop(1);
    }
    return text == u"0" ? QString() : text;
}

std::vector<ReceiptGroup> ReceiptGroup::from(const std::vector<db::Receipt> &rows)
{
    std::vector<ReceiptGroup> groups;
    QHash<QString, std::size_t> at;
    for (const db::Receipt &row : rows) {
        const QString key = row.groupId && !row.groupId->isEmpty()
            ? *row.groupId
            : QStringLiteral("r") + QString::number(row.id);
        const auto found = at.constFind(key);
        if (found == at.constEnd()) {
            at.insert(key, groups.size());
            groups.push_back(ReceiptGroup { { row } });
        } else {
            groups[*found].receipts.push_back(row);
        }
    }
    return groups;
}

double ReceiptGroup::totalAmount() const
{
    double total = 0;
    for (const db::Receipt &row : receipts) {
        total += row.amount.value_or(0);
    }
    return total;
}

int ReceiptGroup::invoiceCount() const
{
    int count = 0;
    for (const db::Receipt &row : receipts) {
        count += row.invoiceId ? 1 : 0;
    }
    return count;
}

std::optional<QString> ReceiptGroup::currency() const
{
    return receipts.empty() ? std::nullopt : receipts.front().currency;
}

PartyBalanceBreakdown PartyBalanceBreakdown::of(const std::vector<db::Invoice> &openInvoices, double balance)
{
    PartyBalanceBreakdown breakdown;
    breakdown.balance = balance;
    for (const db::Invoice &invoice : openInvoices) {
        const double due = invoice.dueAmount.value_or(0);
        breakdown.invoicesDue += invoice.exchangeRate ? roundMoney(due * *invoice.exchangeRate) : due;
    }
    breakdown.openInvoiceCount = int(openInvoices.size());
    return breakdown;
}

double PartyBalanceBreakdown::onAccount() const
{
    const double rest = balance - invoicesDue;
    return std::abs(rest) >= kCashTolerance ? rest : 0.0;
}

} // namespace korvo
