#include "features/invoices/presentation/cubit/pos_save_action.h"

#include "core/localisation/translator.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/printing/data/cash_drawer/cash_drawer_service.h"

#include <QDebug>

namespace korvo {

namespace {
namespace pos_save_action_cpp {

PosSaveOutcome outcomeOf(const CheckoutResult &result, const CheckoutPageInputs &page)
{
    using Kind = CheckoutResult::Kind;
    using Tone = PosSaveOutcome::Tone;
    PosSaveOutcome outcome;
    outcome.kind = result.kind;
    outcome.message = result.message;
    outcome.invoiceId = result.invoiceId;
    switch (result.kind) {
    case Kind::Ignored:
    case Kind::Cancelled:
        outcome.message.clear();
        break;
    case Kind::Refused:
    case Kind::Failed:
        outcome.tone = Tone::error;
        break;
    case Kind::Saved:
        outcome.tone = result.warning ? Tone::warning : Tone::success;
        if (result.printFailed) {
            outcome.actionKey = QStringLiteral("printer_settings");
        }
        outcome.closeScreen = page.isEdit || page.quotationId.has_value() || page.branchOrderId.has_value();
        break;
    }
    return outcome;
}

} // namespace pos_save_action_cpp
} // namespace

PosSaveAction::PosSaveAction(CheckoutSubmissionInputs services, CheckoutPageInputs page,
    InvoiceCreationCubit &form, CartCubit &cart, CheckoutPrompts prompts, QObject *parent)
    : QObject(parent)
    , m_page(std::move(page))
    , m_form(&form)
    , m_cart(&cart)
{
    m_page.rules.actionFirst = true;
    m_page.rules.supplierRequired = false;
    m_page.rules.failureByAction = true;
    m_submission = new CheckoutSubmission(std::move(services), m_page, form, cart, std::move(prompts), this);
    connect(m_submission, &CheckoutSubmission::savingChanged, this,
        [this](bool saving) { Q_EMIT progressChanged(saving, saving && m_printing); });
}

PosSaveAction::~PosSaveAction() = default;

bool PosSaveAction::canOpenDrawer(InvoiceTypeModel type, const std::function<bool(const QString &)> &has)
{
    return (type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale) && has
        && has(QStringLiteral("invoices.open_drawer"));
}

QCoro::Task<std::optional<QString>> PosSaveAction::openDrawer(printing::CashDrawerService &drawer)
{
    auto opening = drawer.openManually();
    if (co_await std::move(opening)) {
        co_return std::nullopt;
    }
    co_return l10n::text(QStringLiteral("cash_drawer_open_failed"));
}

QCoro::Task<PosSaveOutcome> PosSaveAction::handleCreatePressed()
{
    return run(std::nullopt);
}

QCoro::Task<PosSaveOutcome> PosSaveAction::createAndPrint()
{
    return run(QStringLiteral("save_and_print"));
}

QCoro::Task<PosSaveOutcome> PosSaveAction::run(std::optional<QString> action)
{
    if (m_busy) {
        PosSaveOutcome ignored;
        ignored.kind = CheckoutResult::Kind::Ignored;
        co_return ignored;
    }
    QPointer<PosSaveAction> self(this);
    const CheckoutPageInputs page = m_page;
    m_busy = true;
    m_printing = action == QStringLiteral("save_and_print");
    Q_EMIT busyChanged(true);
    CheckoutResult result;
    try {
        auto submitting = m_submission->submit(action);
        result = co_await std::move(submitting);
    } catch (const std::exception &error) {
        qDebug() << "PosSaveAction: the save stopped:" << error.what();
        result.kind = CheckoutResult::Kind::Failed;
        result.message = QString::fromUtf8(error.what());
    }
    const PosSaveOutcome outcome = pos_save_action_cpp::outcomeOf(result, page);
    if (!self) {
        co_return outcome;
    }
    if (outcome.kind == CheckoutResult::Kind::Saved && !outcome.closeScreen) {
        // The next document starts clean, with a number of its own.
        auto reloading = reloadForm();
        co_await std::move(reloading);
        if (!self) {
            co_return outcome;
        }
    }
    m_busy = false;
    m_printing = false;
    Q_EMIT busyChanged(false);
    Q_EMIT finished(outcome);
    if (outcome.closeScreen) {
        Q_EMIT closeRequested();
    }
    co_return outcome;
}

QCoro::Task<void> PosSaveAction::reloadForm()
{
    QPointer<InvoiceCreationCubit> form = m_form;
    if (!form) {
        co_return;
    }
    form->setDiscount(QString());
    form->setNotes(QString());
    form->setPointsToRedeem(0);
    try {
        auto loading = form->loadAllData(QString(), m_page.invoiceType, false);
        co_await std::move(loading);
    } catch (const std::exception &error) {
        qDebug() << "PosSaveAction: the form did not reload:" << error.what();
    }
}

} // namespace korvo
