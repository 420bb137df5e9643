#include "features/invoices/presentation/widgets/split_payment/split_payment_launcher.h"

#include "design/utils/app_utils.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/presentation/cubit/checkout_payment_checks.h"

#include <QPointer>

namespace korvo {

QCoro::Task<std::optional<SplitPaymentResult>> promptSplitPayment(QWidget *context,
    SplitPaymentRequest request, CreditLimitSource creditLimit, CurrentBalanceSource currentBalance,
    MultiCurrency multiCurrency)
{
    QPointer<QWidget> screen(context);
    request.vaults = splitPaymentVaults(request.vaults, request.vaultId, multiCurrency);
    const double balanceBefore = request.balanceBefore;
    const InvoiceTypeModel type = request.invoiceType;
    auto showing = showSplitPaymentDialog(context, std::move(request));
    const std::optional<SplitPaymentResult> result = co_await std::move(showing);
    if (!result || !(result->remaining > 0)) {
        co_return result;
    }
    double limit = 0;
    if (creditLimit) {
        auto reading = creditLimit();
        limit = co_await std::move(reading);
    }
    // Another sale may have moved the balance since the form was loaded.
    std::optional<double> balanceNow;
    if (limit > 0 && currentBalance) {
        auto reading = currentBalance();
        balanceNow = co_await std::move(reading);
    }
    const double rate = CartCollaborators::fromRegistry(di::sl()).rateOf(type);
    if (checkout_credit::splitWithinLimit(*result, rate, balanceBefore, balanceNow, limit)) {
        co_return result;
    }
    if (screen) {
        AppUtils::showToast(QStringLiteral("credit_limit_error"), QStringLiteral("error"), screen);
    }
    co_return std::nullopt;
}

} // namespace korvo
