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

QCoro::Task<std::optional<SplitPaymentResult>> askSplit(QPointer<QWidget> page, CheckoutSplitPrompt prompt)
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
    // The limit holds against the balance as it stands when the cashier confirms.
    auto asking
        = promptSplitPayment(page.data(), std::move(request), prompt.creditLimit, prompt.currentBalance);
    std::optional<SplitPaymentResult> result = co_await std::move(asking);
    if (!page) {
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<std::optional<PaymentAmountResult>> askAmount(QPointer<QWidget> page, CheckoutAmountPrompt prompt)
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
    std::optional<PaymentAmountResult> result = co_await std::move(asking);
    if (!page) {
        co_return std::nullopt;
    }
    co_return result;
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
