#include "features/invoices/presentation/cubit/checkout_submission.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "di/service_registry.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/services/confirmed_invoice_request.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/checkout_payment_checks.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_totals.h"
#include "features/invoices/presentation/cubit/pos_payment_capture.h"

#include <QDebug>

namespace korvo {

namespace {
namespace checkout_submission_cpp {

const QString kVaultRequired = QStringLiteral("must_select_cash_vault");

CheckoutResult refused(const QString &key)
{
    CheckoutResult result;
    result.kind = CheckoutResult::Kind::Refused;
    result.refusalKey = key;
    result.message = l10n::text(key);
    return result;
}

CheckoutResult of(CheckoutResult::Kind kind)
{
    CheckoutResult result;
    result.kind = kind;
    return result;
}

QCoro::Task<double> limitOf(QPointer<InvoiceCreationCubit> form)
{
    if (!form) {
        co_return 0.0;
    }
    auto reading = form->getLimitClient();
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<double>> balanceOf(QPointer<InvoiceCreationCubit> form)
{
    if (!form) {
        co_return std::nullopt;
    }
    auto reading = form->currentCustomerBalance();
    co_return co_await std::move(reading);
}

// Whether the balance after the invoice passes the chosen customer type's limit. The balance
// is read again now: another invoice may have moved it since the form was loaded.
QCoro::Task<bool> overCreditLimit(
    QPointer<InvoiceCreationCubit> form, double balanceBefore, double balanceAfter, double rate)
{
    if (!form) {
        co_return false;
    }
    auto limitReading = form->getLimitClient();
    const double limit = co_await std::move(limitReading);
    if (!(limit > 0) || !form) {
        co_return false;
    }
    auto balanceReading = form->currentCustomerBalance();
    const std::optional<double> now = co_await std::move(balanceReading);
    co_return checkout_credit::exceeds(
        limit, checkout_credit::baseBalanceAfter(rate, balanceAfter, balanceBefore, now));
}

// Awaited at once by its caller, which keeps the request and the warnings.
QCoro::Task<void> openDrawerAfterSave(
    const ConfirmedInvoiceRequest &request, CashDrawer *drawer, QStringList &warnings)
{
    if (!drawer) {
        co_return;
    }
    try {
        auto opening = request.openDrawerIfDue(*drawer);
        co_await std::move(opening);
    } catch (...) {
        warnings << ApiErrorHandler::getReadableMessage(std::current_exception());
    }
}

QString failureKey(const CheckoutPageInputs &page, const QString &action)
{
    if (!page.rules.failureByAction) {
        return page.quotationId ? QStringLiteral("failed_to_convert_quotation")
                                : QStringLiteral("failed_to_create_and_print_invoice");
    }
    if (action == QStringLiteral("save_and_print")) {
        return QStringLiteral("failed_to_create_and_print_invoice");
    }
    if (page.isEdit) {
        return QStringLiteral("failed_to_update_invoice");
    }
    return page.quotationId ? QStringLiteral("failed_to_convert_quotation")
                            : QStringLiteral("failed_to_create_invoice");
}

QString successMessage(const CheckoutPageInputs &page, const QString &action, std::optional<bool> printed)
{
    if (action == QStringLiteral("save_and_print")) {
        if (printed.value_or(false)) {
            return l10n::text(QStringLiteral("invoice_created_and_printed_successfully"));
        }
        return l10n::text(QStringLiteral("invoice_created_successfully")) + u'\n'
            + l10n::text(QStringLiteral("print_failed"));
    }
    if (page.isEdit) {
        return l10n::text(QStringLiteral("invoice_updated_successfully"));
    }
    if (page.quotationId) {
        return l10n::text(QStringLiteral("quotation_converted_to_invoice_successfully"));
    }
    return l10n::text(QStringLiteral("invoice_created_successfully"));
}

} // namespace checkout_submission_cpp
} // namespace

CheckoutSubmissionInputs CheckoutSubmissionInputs::fromRegistry(di::ServiceRegistry &registry)
{
    CheckoutSubmissionInputs in;
    in.service = &registry.get<InvoiceService>();
    in.postSave = registry.share<InvoicePostSaveActions>();
    if (registry.isRegistered<CashDrawer>()) {
        in.drawer = registry.share<CashDrawer>();
    }
    in.cartRows = &registry.get<CartRepository>();
    in.collaborators = CartCollaborators::fromRegistry(registry);
    return in;
}

CheckoutSubmission::CheckoutSubmission(CheckoutSubmissionInputs inputs, CheckoutPageInputs page,
    InvoiceCreationCubit &form, CartCubit &cart, CheckoutPrompts prompts, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_page(std::move(page))
    , m_form(&form)
    , m_cart(&cart)
    , m_prompts(std::move(prompts))
{
}

CheckoutSubmission::~CheckoutSubmission() = default;

QCoro::Task<CheckoutResult> CheckoutSubmission::submit(std::optional<QString> action)
{
    if (m_running) {
        co_return checkout_submission_cpp::of(CheckoutResult::Kind::Ignored);
    }
    QPointer<CheckoutSubmission> self(this);
    m_running = true;
    CheckoutResult result;
    try {
        auto running = run(std::move(action));
        result = co_await std::move(running);
    } catch (...) {
        // A prompt that failed: nothing was saved, and the button works again.
        result = checkout_submission_cpp::of(CheckoutResult::Kind::Failed);
        result.message = ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    if (self) {
        m_running = false;
    }
    co_return result;
}

QCoro::Task<CheckoutResult> CheckoutSubmission::run(std::optional<QString> givenAction)
{
    using namespace checkout_submission_cpp;
    using Kind = CheckoutResult::Kind;
    // The flow goes on after the page (and this object) went: it keeps its own copies.
    QPointer<CheckoutSubmission> self(this);
    const CheckoutSubmissionInputs in = m_in;
    const CheckoutPageInputs page = m_page;
    const CheckoutPrompts prompts = m_prompts;
    QPointer<InvoiceCreationCubit> form = m_form;
    QPointer<CartCubit> cartHolder = m_cart;
    if (!form || !cartHolder) {
        co_return of(Kind::Cancelled);
    }
    const InvoiceTypeModel type = page.invoiceType;
    std::optional<QString> action = std::move(givenAction);
    // The desktop screen asks the action first: an empty cart is named after the choice.
    if (!action && page.rules.actionFirst) {
        auto resolving = prompts.resolveAction();
        action = co_await std::move(resolving);
        if (!self || !action || !form || !cartHolder || (prompts.shown && !prompts.shown())) {
            co_return of(Kind::Cancelled);
        }
    }
    const CartState cart = cartHolder->state();
    if (cart.kind != CartState::Kind::Loaded || cart.loaded.items.empty()) {
        co_return refused(QStringLiteral("cannot_create_empty_invoice"));
    }
    const std::optional<qint64> vaultId = form->selectedVaultId();
    if (!vaultId) {
        co_return refused(kVaultRequired);
    }
    if (page.rules.supplierRequired
        && (type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase)
        && !form->selectedSupplierId()) {
        co_return refused(QStringLiteral("supplier_selection_required"));
    }

    if (!action) {
        auto resolving = prompts.resolveAction();
        action = co_await std::move(resolving);
        if (!self || !action || !form || (prompts.shown && !prompts.shown())) {
            co_return of(Kind::Cancelled);
        }
    }

    const InvoiceTotals totals = InvoiceTotals::of(*form, cart);
    const double balanceBefore = form->selectedCustomerBalance().value_or(0);
    PosPaymentCapture capture = pos_payment::inFull(totals.netTotal, balanceBefore);
    const PosPaymentRoute route = pos_payment::routeFor(form->splitMode(), form->selectedPaymentMethod());
    try {
        if (route == PosPaymentRoute::split) {
            CheckoutSplitPrompt request;
            request.splitMethods = form->splitMethods();
            request.splitVaults = form->splitVaults();
            request.creditLimit = [form] { return limitOf(form); };
            request.currentBalance = [form] { return balanceOf(form); };
            request.method = form->selectedPaymentMethod();
            request.vaultId = vaultId;
            request.balanceBefore = balanceBefore;
            request.netTotal = totals.netTotal;
            request.hasParty = form->selectedCustomerId() || form->selectedSupplierId();
            request.invoiceType = type;
            request.vaults = form->cashVaults();
            request.startingLines = form->paymentLines();
            auto asking = prompts.splitPayment(std::move(request));
            const std::optional<SplitPaymentResult> split = co_await std::move(asking);
            if (!self || !split || !form) {
                co_return of(Kind::Cancelled);
            }
            capture = pos_payment::ofSplit(*split);
        } else if (route == PosPaymentRoute::paidAmount) {
            CheckoutAmountPrompt request;
            request.total = totals.netTotal;
            request.invoiceNumber = form->invoiceNumberText();
            request.balanceBefore = balanceBefore;
            request.invoiceType = type;
            request.isEdit = page.isEdit;
            request.invoiceId = page.invoiceId;
            auto asking = prompts.paymentAmount(std::move(request));
            const std::optional<PaymentAmountResult> answer = co_await std::move(asking);
            if (!self || !answer || !form) {
                co_return of(Kind::Cancelled);
            }
            auto checking = overCreditLimit(
                form, balanceBefore, answer->clientBalanceAfter, in.collaborators.rateOf(type));
            const bool over = co_await std::move(checking);
            if (!self || !form) {
                co_return of(Kind::Cancelled);
            }
            if (over) {
                co_return refused(QStringLiteral("credit_limit_error"));
            }
            capture = pos_payment::ofPaidAmount(*answer, vaultId);
        }
    } catch (...) {
        CheckoutResult failed = of(Kind::Failed);
        failed.message = ApiErrorHandler::getReadableMessage(std::current_exception());
        co_return failed;
    }

    const double paid = capture.paid;
    const double remaining = capture.remaining;
    const double balanceAfter = capture.balanceAfter;
    const std::optional<PaymentLines> lines = capture.lines;
    ConfirmedInvoiceRequest request;
    request.invoiceNumber = form->invoiceNumberText();
    request.invoiceType = type;
    request.customerId = form->selectedCustomerId();
    request.supplierId = form->selectedSupplierId();
    request.vaultId = *vaultId;
    request.paymentMethod = form->selectedPaymentMethod();
    request.invoiceDate = form->selectedDate();
    request.items = cart.loaded.items;
    request.totalAmount = totals.subtotal;
    request.discount = totals.discount;
    request.discountType = form->discountType();
    request.discountValue = form->discountValue();
    request.tax = totals.tax;
    request.netTotal = totals.netTotal;
    request.paidAmount = paid;
    const QString notes = form->notes().trimmed();
    request.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    request.paymentLines = lines;
    request.loyaltyDiscount = totals.loyaltyDiscount;
    request.loyaltyPointsRedeemed = totals.loyaltyPoints;
    if (page.isEdit && !page.invoiceId.isEmpty()) {
        request.editingInvoiceId = page.invoiceId;
    } else if (page.quotationId) {
        request.quotationId = page.quotationId;
    } else {
        request.relatedInvoiceId = page.sourceInvoiceId;
        request.branchOrderId = page.branchOrderId;
    }

    SavedInvoiceValues values;
    values.customerId = request.customerId.value_or(0);
    values.partyName = form->selectedPartyName();
    values.invoiceDate = *request.invoiceDate;
    values.invoiceNumber = *request.invoiceNumber;
    values.balanceAfter = balanceAfter;
    values.discount = totals.discount;
    values.paidAmount = paid;
    values.balanceBefore = balanceBefore;
    values.remainingAmount = remaining;
    values.subtotal = totals.subtotal;
    values.invoiceType = type;
    values.lines = cart.loaded.items;
    values.tax = totals.tax;
    values.netTotal = totals.netTotal;
    values.notes = request.notes;

    if (self) {
        Q_EMIT savingChanged(true);
    }
    std::exception_ptr failure;
    QString invoiceId;
    try {
        auto saving = request.saveWith(*in.service);
        invoiceId = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self) {
            Q_EMIT savingChanged(false);
        }
        CheckoutResult failed = of(Kind::Failed);
        failed.message = l10n::text(failureKey(page, *action)) + QStringLiteral(": ")
            + ApiErrorHandler::getReadableMessage(failure);
        co_return failed;
    }

    // The invoice is stored: whatever follows is at most a warning. A printed receipt goes
    // ahead of the drawer kick on the same printer, so the paper starts with its reset.
    QStringList warnings;
    const bool printing = *action == QStringLiteral("save_and_print");
    CashDrawer *drawer = page.isEdit ? nullptr : in.drawer.get();
    if (!printing) {
        co_await openDrawerAfterSave(request, drawer, warnings);
    }
    std::optional<bool> printed;
    values.invoiceId = invoiceId;
    if (in.postSave) {
        try {
            auto acting = in.postSave->run(*action, prompts.shown, values);
            printed = co_await std::move(acting);
        } catch (...) {
            warnings << ApiErrorHandler::getReadableMessage(std::current_exception());
        }
    }
    if (printing) {
        co_await openDrawerAfterSave(request, drawer, warnings);
    }
    if (cartHolder) {
        auto clearing = cartHolder->clearCart();
        co_await std::move(clearing);
    } else if (in.cartRows) {
        try {
            auto clearing = in.cartRows->clearCart(type);
            co_await std::move(clearing);
        } catch (const std::exception &error) {
            qDebug() << "CheckoutSubmission: cart not cleared:" << error.what();
        }
    }

    CheckoutResult saved = of(Kind::Saved);
    saved.invoiceId = invoiceId;
    saved.printFailed = *action == QStringLiteral("save_and_print") && !printed.value_or(false);
    saved.warning = saved.printFailed || !warnings.isEmpty();
    saved.message = successMessage(page, *action, printed);
    for (const QString &warning : warnings) {
        saved.message += u'\n' + warning;
    }
    saved.message += pos_payment::amountsText(paid, remaining);
    if (self) {
        Q_EMIT savingChanged(false);
    }
    co_return saved;
}

} // namespace korvo
