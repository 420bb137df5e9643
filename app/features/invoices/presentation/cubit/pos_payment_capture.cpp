#include "features/invoices/presentation/cubit/pos_payment_capture.h"

#include "core/localisation/translator.h"
#include "core/utils/number_text.h"

namespace korvo::pos_payment {

PosPaymentRoute routeFor(bool splitMode, InvoicePaymentMethod method)
{
    if (splitMode) {
        return PosPaymentRoute::split;
    }
    return method == InvoicePaymentMethod::Deferred ? PosPaymentRoute::paidAmount : PosPaymentRoute::full;
}

PosPaymentCapture inFull(double net, double balanceBefore)
{
    PosPaymentCapture capture;
    capture.paid = net;
    capture.balanceAfter = balanceBefore;
    return capture;
}

PosPaymentCapture ofSplit(const SplitPaymentResult &split)
{
    PosPaymentCapture capture;
    capture.lines = split.lines;
    capture.paid = split.paid;
    capture.remaining = split.remaining;
    capture.balanceAfter = split.balanceAfter;
    return capture;
}

PosPaymentCapture ofPaidAmount(const PaymentAmountResult &answer, std::optional<qint64> vaultId)
{
    PosPaymentCapture capture;
    capture.lines = invoice_payment_lines::ofPaidPart(answer.paidBy, vaultId, answer.paidAmount);
    capture.paid = answer.paidAmount;
    capture.remaining = answer.remainingAmount;
    capture.balanceAfter = answer.clientBalanceAfter;
    return capture;
}

QString amountsText(double paid, double remaining)
{
    if (!(remaining > 0.005)) {
        return {};
    }
    return u'\n' + l10n::text(QStringLiteral("paid_amount")) + QStringLiteral(": ")
        + number_text::fixed(paid, 2) + u'\n' + l10n::text(QStringLiteral("remaining_amount"))
        + QStringLiteral(": ") + number_text::fixed(remaining, 2);
}

} // namespace korvo::pos_payment
