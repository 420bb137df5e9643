#include "features/invoices/presentation/widgets/checkout/checkout_prompts.h"

#include "features/invoices/presentation/cubit/payment_amount_form.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"
#include "features/invoices/presentation/widgets/payment/invoice_action_picker.h"
#include "features/invoices/presentation/widgets/payment/payment_amount_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_launcher.h"

#include <QPointer>
#include <QWidget>

namespace korvo {

namespace {
namespace checkout_prompts_cpp {

QCoro::Task<std::optional<QString>> askAction(QPointer<QWidget> page)
{
    if (!page) {
        co_return std::nullopt;
    }
    auto asking = resolveInvoiceAction(page.data());
    std::optional<QString> action = co_await std::move(asking);
    co_return page ? action : std::nullopt;
}

QCoro::Task<std::optional<CheckoutSplitOutcome>> askSplit(QPointer<QWidget> page, CheckoutSplitPrompt prompt)
{
    if (!page) {
        co_return std::nullopt;
    }
    SplitPaymentRequest request;
    request.splitMethods = prompt.splitMethods;
    request.splitVaults = prompt.splitVaults;
    request.method = prompt.method;
    request.vaultId = prompt.vaultId;
    request.hasParty = prompt.hasParty;
    request.balanceBefore = prompt.balanceBefore;
    request.total = prompt.netTotal;
    request.initial = prompt.startingLines;
    request.invoiceType = prompt.invoiceType;
    request.vaults = prompt.vaults;
    auto asking = promptSplitPayment(page.data(), std::move(request), prompt.creditLimit);
    const std::optional<SplitPaymentResult> result = co_await std::move(asking);
    if (!page || !result) {
        co_return std::nullopt;
    }
    CheckoutSplitOutcome outcome;
    outcome.paid = result->paid;
    outcome.remaining = result->remaining;
    outcome.balanceAfter = result->balanceAfter;
    outcome.lines = result->lines;
    co_return outcome;
}

QCoro::Task<std::optional<CheckoutAmountOutcome>> askAmount(
    QPointer<QWidget> page, CheckoutAmountPrompt prompt)
{
    if (!page) {
        co_return std::nullopt;
    }
    PaymentAmountRequest request;
    request.total = prompt.total;
    request.invoiceNumber = prompt.invoiceNumber;
    request.customerBalance = prompt.balanceBefore;
    request.invoiceType = prompt.invoiceType;
    request.isEdit = prompt.isEdit;
    request.invoiceId = prompt.invoiceId;
    auto asking = showPaymentAmountDialog(page.data(), std::move(request));
    const std::optional<PaymentAmountResult> result = co_await std::move(asking);
    if (!page || !result) {
        co_return std::nullopt;
    }
    CheckoutAmountOutcome outcome;
    outcome.paidAmount = result->paidAmount;
    outcome.remainingAmount = result->remainingAmount;
    outcome.clientBalanceAfter = result->clientBalanceAfter;
    outcome.paidBy = result->paidBy;
    co_return outcome;
}

} // namespace checkout_prompts_cpp
} // namespace

CheckoutPrompts checkoutPrompts(QWidget *page)
{
    using namespace checkout_prompts_cpp;
    QPointer<QWidget> guarded(page);
    CheckoutPrompts prompts;
    prompts.resolveAction = [guarded] { return askAction(guarded); };
    prompts.splitPayment
        = [guarded](CheckoutSplitPrompt prompt) { return askSplit(guarded, std::move(prompt)); };
    prompts.paymentAmount
        = [guarded](CheckoutAmountPrompt prompt) { return askAmount(guarded, std::move(prompt)); };
    prompts.shown = [guarded] { return guarded && guarded->isVisible(); };
    return prompts;
}

} // namespace korvo
