#include "features/invoices/presentation/cubit/payment_amount_form.h"

#include "core/utils/number_text.h"

namespace korvo {

namespace {
namespace payment_amount_form_cpp {

// A card or bank payment may pass the total by rounding only.
constexpr double kNonCashSlack = 0.005;

std::optional<double> strictAmount(const QString &text)
{
    // A comma is no decimal mark here: "12,5" is refused rather than read as 125 or 12.5.
    return number_text::parseReal(text, number_text::DecimalMarks::pointOnly);
}

} // namespace payment_amount_form_cpp
} // namespace

PaymentAmountForm::PaymentAmountForm(Inputs inputs)
    : m_in(inputs)
    , m_offerPaidBy(inputs.type != InvoiceTypeModel::Offer && !inputs.vanUser)
{
    if (!m_in.editing) {
        m_text = QStringLiteral("0");
    }
    recompute();
}

void PaymentAmountForm::loaded(const std::optional<PaymentAmountStored> &stored)
{
    m_stored = stored;
    m_text = QStringLiteral("0");
    if (stored) {
        if (stored->deferred) {
            m_text = number_text::shortestReal(stored->paid);
        }
        m_offerPaidBy = m_offerPaidBy && !stored->collectedSince;
        if (stored->paidBy) {
            m_paidBy = *stored->paidBy;
        }
    }
    m_loading = false;
    recompute();
}

void PaymentAmountForm::loadFailed()
{
    m_stored.reset();
    m_text = QStringLiteral("0");
    m_offerPaidBy = false;
    m_loading = false;
    recompute();
}

void PaymentAmountForm::setText(const QString &text)
{
    m_text = text;
    recompute();
}

bool PaymentAmountForm::showsPaidBy() const
{
    return m_offerPaidBy && typedAmount() > 0;
}

double PaymentAmountForm::typedAmount() const
{
    return payment_amount_form_cpp::strictAmount(m_text).value_or(0);
}

bool PaymentAmountForm::movesBalance() const
{
    return m_in.type == InvoiceTypeModel::Sale || m_in.type == InvoiceTypeModel::Offer
        || m_in.type == InvoiceTypeModel::ReturnSale;
}

void PaymentAmountForm::recompute()
{
    const double paid = typedAmount();
    m_rawRemaining = m_in.total - paid;
    // An overpayment is counted against the balance brought in.
    m_remaining = paid <= m_in.total ? m_rawRemaining : m_rawRemaining + m_in.customerBalance;
    if (!movesBalance()) {
        m_balanceAfter = 0;
        return;
    }
    double change = m_rawRemaining;
    if (m_in.editing) {
        // The balance already holds what the stored invoice left owing: only the change counts.
        change = m_stored ? m_rawRemaining - (m_stored->total - m_stored->paid) + m_stored->discount
                          : m_remaining;
    }
    m_balanceAfter = lowersBalance() ? m_in.customerBalance - change : m_in.customerBalance + change;
}

std::optional<QString> PaymentAmountForm::check() const
{
    if (m_text.trimmed().isEmpty()) {
        return QStringLiteral("paid_amount_required");
    }
    const std::optional<double> amount = payment_amount_form_cpp::strictAmount(m_text);
    if (!amount) {
        return QStringLiteral("invalid_amount");
    }
    if (*amount < 0) {
        return QStringLiteral("amount_cannot_be_negative");
    }
    if (m_offerPaidBy && m_paidBy != InvoicePaymentMethod::Cash
        && *amount > m_in.total + payment_amount_form_cpp::kNonCashSlack) {
        return QStringLiteral("invoice_pay.non_cash_over_total");
    }
    return std::nullopt;
}

std::optional<PaymentAmountResult> PaymentAmountForm::confirm()
{
    if (m_loading) {
        return std::nullopt;
    }
    m_errorKey = check();
    if (m_errorKey) {
        return std::nullopt;
    }
    PaymentAmountResult result;
    result.paidAmount = *payment_amount_form_cpp::strictAmount(m_text);
    result.remainingAmount = m_remaining;
    result.clientBalanceAfter = m_balanceAfter;
    if (m_offerPaidBy) {
        result.paidBy = m_paidBy;
    }
    return result;
}

} // namespace korvo
