#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include "core/utils/number_text.h"
#include "core/utils/rounding.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace korvo {

namespace {
namespace split_payment_cubit_cpp {

// Just under one cent: a rest or an overpayment below it is rounding.
constexpr double kCentTolerance = 0.009;

InvoicePaymentMethod notOnCredit(InvoicePaymentMethod method)
{
    return method == InvoicePaymentMethod::Deferred ? InvoicePaymentMethod::Cash : method;
}

} // namespace split_payment_cubit_cpp
} // namespace

double SplitPaymentState::paid() const
{
    double sum = 0;
    for (const InvoicePaymentLine &line : lines) {
        sum += line.amount;
    }
    return roundMoney(sum);
}

double SplitPaymentState::remaining() const
{
    return roundMoney(total - paid());
}

bool SplitPaymentState::hasRemainder() const
{
    return remaining() > split_payment_cubit_cpp::kCentTolerance;
}

bool SplitPaymentState::overpaid() const
{
    return remaining() < -split_payment_cubit_cpp::kCentTolerance;
}

bool SplitPaymentState::needsCustomer() const
{
    return hasRemainder() && !hasParty;
}

bool SplitPaymentState::hasEmptyLine() const
{
    return std::any_of(
        lines.begin(), lines.end(), [](const InvoicePaymentLine &line) { return line.amount <= 0; });
}

bool SplitPaymentState::canConfirm() const
{
    return !lines.empty() && !overpaid() && !needsCustomer() && !hasEmptyLine();
}

SplitPaymentResult SplitPaymentResult::of(
    const SplitPaymentState &state, InvoiceTypeModel type, double balanceBefore)
{
    SplitPaymentResult result;
    result.lines = state.lines;
    result.paid = state.paid();
    result.remaining = state.hasRemainder() ? state.remaining() : 0;
    switch (type) {
    case InvoiceTypeModel::Sale:
    case InvoiceTypeModel::Offer:
        result.balanceAfter = balanceBefore + result.remaining;
        break;
    case InvoiceTypeModel::ReturnSale:
        result.balanceAfter = balanceBefore - result.remaining;
        break;
    default:
        result.balanceAfter = 0;
        break;
    }
    return result;
}

SplitPaymentCubit::SplitPaymentCubit(InvoicePaymentMethod method, qint64 vaultId, bool hasParty,
    const std::optional<PaymentLines> &initial, double total, QObject *parent)
    : QObject(parent)
    , m_defaultVaultId(vaultId)
    , m_defaultMethod(split_payment_cubit_cpp::notOnCredit(method))
{
    m_state.total = total;
    m_state.hasParty = hasParty;
    if (initial && !initial->empty()) {
        m_state.lines = *initial;
    } else {
        m_state.lines.push_back(InvoicePaymentLine::make(m_defaultVaultId, m_defaultMethod, total));
    }
}

InvoicePaymentMethod SplitPaymentCubit::nextMethod() const
{
    std::set<InvoicePaymentMethod> used;
    for (const InvoicePaymentLine &line : m_state.lines) {
        used.insert(line.method);
    }
    for (const InvoicePaymentMethod method :
        { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Card, InvoicePaymentMethod::Bank }) {
        if (!used.contains(method)) {
            return method;
        }
    }
    return m_defaultMethod;
}

void SplitPaymentCubit::addLine(std::optional<InvoicePaymentMethod> method, std::optional<qint64> vaultId)
{
    const double rest = m_state.remaining();
    PaymentLines lines = m_state.lines;
    lines.push_back(InvoicePaymentLine::make(vaultId.value_or(m_defaultVaultId),
        method ? split_payment_cubit_cpp::notOnCredit(*method) : nextMethod(), rest > 0 ? rest : 0));
    emitLines(std::move(lines));
}

void SplitPaymentCubit::addLineOffered(bool methodsMayDiffer)
{
    addLine(methodsMayDiffer ? std::nullopt : std::optional(m_defaultMethod));
}

void SplitPaymentCubit::removeLine(const QString &lineId)
{
    if (m_state.lines.size() < 2) {
        return;
    }
    PaymentLines lines;
    for (const InvoicePaymentLine &line : m_state.lines) {
        if (line.id != lineId) {
            lines.push_back(line);
        }
    }
    if (lines.size() != m_state.lines.size()) {
        emitLines(std::move(lines));
    }
}

void SplitPaymentCubit::setAmount(const QString &lineId, double amount)
{
    InvoicePaymentLine::Changes changes;
    changes.amount = amount < 0 || std::isnan(amount) ? 0 : amount;
    update(lineId, changes);
}

void SplitPaymentCubit::setMethod(const QString &lineId, InvoicePaymentMethod method)
{
    InvoicePaymentLine::Changes changes;
    changes.method = split_payment_cubit_cpp::notOnCredit(method);
    update(lineId, changes);
}

void SplitPaymentCubit::setVault(const QString &lineId, qint64 vaultId)
{
    InvoicePaymentLine::Changes changes;
    changes.vaultId = vaultId;
    update(lineId, changes);
}

void SplitPaymentCubit::fillRemaining(const QString &lineId)
{
    const auto line = std::find_if(m_state.lines.begin(), m_state.lines.end(),
        [&lineId](const InvoicePaymentLine &l) { return l.id == lineId; });
    if (line == m_state.lines.end()) {
        return;
    }
    const double filled = roundMoney(roundMoney(line->amount) + m_state.remaining());
    if (filled >= 0) {
        setAmount(lineId, filled);
    }
}

void SplitPaymentCubit::update(const QString &lineId, const InvoicePaymentLine::Changes &changes)
{
    PaymentLines lines;
    lines.reserve(m_state.lines.size());
    bool found = false;
    for (const InvoicePaymentLine &line : m_state.lines) {
        if (line.id == lineId) {
            found = true;
            lines.push_back(line.copyWith(changes));
        } else {
            lines.push_back(line);
        }
    }
    if (found) {
        emitLines(std::move(lines));
    }
}

void SplitPaymentCubit::emitLines(PaymentLines lines)
{
    if (m_closed) {
        return;
    }
    SplitPaymentState next = m_state;
    next.lines = std::move(lines);
    if (next == m_state) {
        return;
    }
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

namespace split_line_text {

QString format(double amount)
{
    if (!(amount > 0)) {
        return {};
    }
    const double cents = roundMoney(amount);
    return number_text::fixed(cents, cents == std::floor(cents) ? 0 : 2);
}

double parse(const QString &text)
{
    return number_text::parseReal(text.trimmed(), number_text::DecimalMarks::pointOrComma).value_or(0);
}

QString follow(const QString &typed, double amount)
{
    // Read at nine decimals: 10 - 9.996 is 0.004 as the cashier meant it, not a hair above.
    if (roundHalfAwayFromZero(std::abs(parse(typed) - amount), 9) > 0.004) {
        return format(amount);
    }
    return typed;
}

} // namespace split_line_text

} // namespace korvo
