#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/presentation/cubit/payment_amount_form.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <QString>
#include <optional>

namespace korvo {

// How a save takes its payment: split tender wins over a credit sale, which asks the paid part;
// any other method is paid in full.
enum class PosPaymentRoute { split, paidAmount, full };

// What a save settles before its request is built.
struct PosPaymentCapture {
    // Split lines, an empty list, or none.
    std::optional<PaymentLines> lines;
    double paid = 0;
    // What is left owing; only the message shows it.
    double remaining = 0;
    // The party's balance after the invoice, in the cart currency.
    double balanceAfter = 0;

    bool operator==(const PosPaymentCapture &) const = default;
};

namespace pos_payment {

PosPaymentRoute routeFor(bool splitMode, InvoicePaymentMethod method);
PosPaymentCapture inFull(double net, double balanceBefore);
PosPaymentCapture ofSplit(const SplitPaymentResult &split);
PosPaymentCapture ofPaidAmount(const PaymentAmountResult &answer, std::optional<qint64> vaultId);
// The lines a saved message adds when something is left owing: "\n<paid_amount>: 30.00\n
// <remaining_amount>: 70.00"; empty when nothing is (within a cent).
QString amountsText(double paid, double remaining);

} // namespace pos_payment

} // namespace korvo
