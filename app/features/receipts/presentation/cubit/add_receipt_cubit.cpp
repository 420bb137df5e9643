#include "features/receipts/presentation/cubit/add_receipt_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/events/app_events.h"
#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "features/invoices/data/services/vault_fx.h"
#include "features/receipts/data/repositories/receipt_repository.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvo::receipts {

namespace {

QCoro::Task<ReceiptVaultRate> addReceiptBaseRate(db::CashVault, std::optional<double>)
{
    co_return ReceiptVaultRate {};
}

std::optional<QString> addReceiptTrimmed(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString addReceiptMoney(double value)
{
    return number_text::fixed(value, 2);
}

} // namespace

// ---- cheque fields and rate ---------------------------------------------------------------

ChequeDetails ChequeFormController::details() const
{
    ChequeDetails details;
    details.number = addReceiptTrimmed(number);
    details.bankName = addReceiptTrimmed(bankName);
    details.companyName = addReceiptTrimmed(companyName);
    details.writeDate = writeDate;
    details.dueDate = dueDate;
    details.imagePath = imagePath && !imagePath->isEmpty() ? imagePath : std::nullopt;
    return details;
}

void ChequeFormController::loadFrom(const db::Receipt &receipt)
{
    number = receipt.chequeNumber.value_or(QString());
    bankName = receipt.chequeBankName.value_or(QString());
    companyName = receipt.chequeCompanyName.value_or(QString());
    writeDate = receipt.chequeWriteDate;
    dueDate = receipt.chequeDueDate;
    imagePath = receipt.chequeImageUrl;
}

std::optional<double> ReceiptFxInput::value() const
{
    if (!code) {
        return std::nullopt;
    }
    const std::optional<double> rate = number_text::parseReal(rateText);
    if (!rate || !std::isfinite(*rate) || *rate <= 0) {
        return std::nullopt;
    }
    return rate;
}

double ReceiptFxInput::toBase(double amount) const
{
    const std::optional<double> rate = value();
    return rate ? VaultFx::round(amount * *rate) : amount;
}

// ---- life ---------------------------------------------------------------------------------

AddReceiptCubit::AddReceiptCubit(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    if (!m_inputs.vaultRate) {
        m_inputs.vaultRate = addReceiptBaseRate;
    }
    if (!m_inputs.clock) {
        m_inputs.clock = [] { return QDateTime::currentDateTime(); };
    }
    m_receiptDate = now();
}

QDateTime AddReceiptCubit::now() const
{
    return m_inputs.clock();
}

void AddReceiptCubit::close()
{
    m_closed = true;
    ++m_partyEpoch;
    ++m_vaultEpoch;
}

void AddReceiptCubit::emitState(AddReceiptState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void AddReceiptCubit::emitStatus(AddReceiptStatus status, QString message)
{
    AddReceiptState state;
    state.status = status;
    state.message = std::move(message);
    emitState(std::move(state));
}

void AddReceiptCubit::emitLoaded()
{
    AddReceiptState state;
    state.status = AddReceiptStatus::allDataLoaded;
    state.customers = m_customerChoices;
    state.suppliers = m_supplierChoices;
    state.cashVaults = m_cashVaults;
    state.invoices = m_filteredInvoices;
    emitState(std::move(state));
}

void AddReceiptCubit::validateForm()
{
    if (m_customers.empty() && m_suppliers.empty() && m_cashVaults.empty()) {
        emitStatus(AddReceiptStatus::formChanged);
        return;
    }
    emitLoaded();
}

// ---- loading ------------------------------------------------------------------------------

QCoro::Task<void> AddReceiptCubit::loadAllData(std::optional<qint64> preSelectedCustomerId,
    std::optional<qint64> preSelectedSupplierId, std::optional<ReceiptType> preSelectedType,
    std::optional<ReceiptSourceType> preSelectedSourceType)
{
    QPointer<AddReceiptCubit> self(this);
    emitStatus(AddReceiptStatus::loading);
    try {
        std::vector<db::Customer> customers = co_await m_inputs.repository->getAllCustomers();
        if (!self || m_closed) {
            co_return;
        }
        std::vector<db::Supplier> suppliers = co_await m_inputs.repository->getAllSuppliers();
        if (!self || m_closed) {
            co_return;
        }
        std::vector<db::CashVault> vaults = co_await m_inputs.repository->getAllCashVaults();
        if (!self || m_closed) {
            co_return;
        }
        m_customers = std::move(customers);
        m_suppliers = std::move(suppliers);
        m_cashVaults = std::move(vaults);
        if (!m_keptCustomerId) {
            m_keptCustomerId = preSelectedCustomerId;
        }
        if (!m_keptSupplierId) {
            m_keptSupplierId = preSelectedSupplierId;
        }
        refreshChoices();
        applyDefaultVault();
        if (preSelectedType) {
            m_receiptType = preSelectedType;
        }
        if (preSelectedSourceType) {
            m_sourceType = preSelectedSourceType;
        }
        if (preSelectedCustomerId && preSelectedSourceType == ReceiptSourceType::customer) {
            m_customerId = preSelectedCustomerId;
            startInvoiceLoad();
        } else if (preSelectedSupplierId && preSelectedSourceType == ReceiptSourceType::supplier) {
            m_supplierId = preSelectedSupplierId;
            startInvoiceLoad();
        }
        if (!preSelectedCustomerId && !preSelectedSupplierId) {
            AddReceiptState state;
            state.status = AddReceiptStatus::allDataLoaded;
            state.customers = m_customerChoices;
            state.suppliers = m_supplierChoices;
            state.cashVaults = m_cashVaults;
            emitState(std::move(state));
        }
    } catch (const std::exception &error) {
        if (!self) {
            co_return;
        }
        emitStatus(AddReceiptStatus::error, ApiErrorHandler::getReadableMessage(error));
    }
}

void AddReceiptCubit::loadReceiptForEdit(const db::Receipt &receipt)
{
    m_isEditing = true;
    m_receiptType = receiptTypeOf(receipt.type);
    m_sourceType = receiptSourceTypeOf(receipt.sourceType);
    m_paymentMethod = paymentMethodOf(receipt.paymentMethod);
    m_vaultId = receipt.vaultId;
    m_keptRate = receipt.exchangeRate;
    m_receiptDate = receipt.receiptDate.value_or(now());
    if (m_sourceType == ReceiptSourceType::customer) {
        m_customerId = receipt.sourceId;
        m_keptCustomerId = receipt.sourceId;
        m_supplierId.reset();
    } else {
        m_supplierId = receipt.sourceId;
        m_keptSupplierId = receipt.sourceId;
        m_customerId.reset();
    }
    refreshChoices();
    m_amountText = receipt.amount ? number_text::shortestReal(*receipt.amount) : QString();
    m_amountTyped = true;
    m_noteText = receipt.note.value_or(QString());
    m_cheque.loadFrom(receipt);
    m_attachment = receipt.attachmentImageUrl;
    validateForm();
    startRateLoad(m_keptRate);
}

void AddReceiptCubit::refreshChoices()
{
    m_customerChoices.clear();
    for (const db::Customer &customer : m_customers) {
        if (customer.isActive != false || (m_keptCustomerId && customer.id == *m_keptCustomerId)) {
            m_customerChoices.push_back(customer);
        }
    }
    m_supplierChoices.clear();
    for (const db::Supplier &supplier : m_suppliers) {
        if (supplier.isActive != false || (m_keptSupplierId && supplier.id == *m_keptSupplierId)) {
            m_supplierChoices.push_back(supplier);
        }
    }
}

// ---- party --------------------------------------------------------------------------------

void AddReceiptCubit::resetPartyState()
{
    ++m_partyEpoch;
    m_allocations.clear();
    m_filteredInvoices.clear();
    m_openInvoices.clear();
    m_pendingLoaded = false;
    m_chosenPaymentMode.reset();
}

void AddReceiptCubit::setSourceType(ReceiptSourceType type)
{
    m_sourceType = type;
    m_customerId.reset();
    m_supplierId.reset();
    resetPartyState();
    validateForm();
}

void AddReceiptCubit::setCustomer(std::optional<qint64> id)
{
    m_customerId = id;
    resetPartyState();
    if (!id) {
        validateForm();
        return;
    }
    startInvoiceLoad();
}

void AddReceiptCubit::setSupplier(std::optional<qint64> id)
{
    m_supplierId = id;
    resetPartyState();
    if (!id) {
        validateForm();
        return;
    }
    startInvoiceLoad();
}

void AddReceiptCubit::startInvoiceLoad()
{
    const ReceiptSourceType type = m_sourceType.value_or(ReceiptSourceType::customer);
    const std::optional<qint64> party = type == ReceiptSourceType::customer ? m_customerId : m_supplierId;
    if (!party) {
        return;
    }
    startDetached(loadInvoices(m_partyEpoch, type, *party), QStringLiteral("AddReceiptCubit::loadInvoices"));
}

QCoro::Task<void> AddReceiptCubit::loadInvoices(quint64 epoch, ReceiptSourceType type, qint64 partyId)
{
    QPointer<AddReceiptCubit> self(this);
    std::vector<db::Invoice> invoices;
    try {
        auto reading = type == ReceiptSourceType::customer
            ? m_inputs.repository->getInvoiceByCustomerId(partyId)
            : m_inputs.repository->getInvoiceBySupplierId(partyId);
        invoices = co_await std::move(reading);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("AddReceiptCubit: open invoices not read:") << error.what();
        invoices.clear(); // the form shows no invoices
    }
    // A party chosen since then owns the form: this list belongs to the earlier one.
    if (!self || m_closed || epoch != m_partyEpoch) {
        co_return;
    }
    m_openInvoices = std::move(invoices);
    filterByVault();
    m_pendingLoaded = true;
    emitLoaded();
}

void AddReceiptCubit::setReceiptType(ReceiptType type)
{
    m_receiptType = type;
    if (!receivesFromChosenParty()) {
        m_allocations.clear();
    }
    validateForm();
}

bool AddReceiptCubit::receivesFromChosenParty() const
{
    return (m_sourceType == ReceiptSourceType::customer && m_receiptType == ReceiptType::receive
               && m_customerId)
        || (m_sourceType == ReceiptSourceType::supplier && m_receiptType == ReceiptType::pay && m_supplierId);
}

// ---- vault and rate -----------------------------------------------------------------------

void AddReceiptCubit::applyDefaultVault()
{
    if (m_cashVaults.empty()) {
        return;
    }
    const bool listed = m_vaultId
        && std::any_of(m_cashVaults.begin(), m_cashVaults.end(),
            [&](const db::CashVault &vault) { return vault.id == *m_vaultId; });
    if (!listed) {
        if (m_isEditing && m_vaultId) {
            // The edited receipt's vault left the user's scope: no silent substitute, the user
            // chooses.
            m_vaultId.reset();
            m_vaultLeftScope = true;
            return;
        }
        if (!m_isEditing || !m_vaultLeftScope) {
            m_vaultId = m_cashVaults.front().id;
        }
    }
    startRateLoad(m_keptRate);
}

void AddReceiptCubit::setCashVault(std::optional<qint64> id)
{
    m_vaultId = id;
    if (id) {
        m_vaultLeftScope = false;
    }
    validateForm();
    startRateLoad(std::nullopt);
}

void AddReceiptCubit::startRateLoad(std::optional<double> keep)
{
    ++m_vaultEpoch;
    std::optional<db::CashVault> vault;
    for (const db::CashVault &row : m_cashVaults) {
        if (m_vaultId && row.id == *m_vaultId) {
            vault = row;
        }
    }
    startDetached(
        loadRate(m_vaultEpoch, std::move(vault), keep), QStringLiteral("AddReceiptCubit::loadRate"));
}

QCoro::Task<void> AddReceiptCubit::loadRate(
    quint64 epoch, std::optional<db::CashVault> vault, std::optional<double> keep)
{
    QPointer<AddReceiptCubit> self(this);
    ReceiptVaultRate rate;
    if (vault) {
        auto loading = m_inputs.vaultRate(*vault, keep);
        rate = co_await std::move(loading);
    }
    // A later vault choice owns the rate input.
    if (!self || m_closed || epoch != m_vaultEpoch) {
        co_return;
    }
    m_fx = ReceiptFxInput {};
    if (rate.code) {
        m_fx.code = rate.code->trimmed().toUpper();
        if (keep && *keep > 0) {
            rate.rate = keep;
        }
        if (rate.rate && *rate.rate > 0) {
            m_fx.rateText = number_text::shortestReal(*rate.rate);
            if (m_fx.rateText.endsWith(QStringLiteral(".0"))) {
                m_fx.rateText.chop(2);
            }
        } else {
            m_fx.missing = true;
        }
    }
    filterByVault();
    syncAmountWithAllocations();
    emitLoaded();
    validateForm();
}

void AddReceiptCubit::filterByVault()
{
    m_filteredInvoices.clear();
    for (const db::Invoice &invoice : m_openInvoices) {
        const std::optional<QString> currency = invoice.currency && !invoice.currency->trimmed().isEmpty()
            ? std::optional<QString>(invoice.currency->trimmed().toUpper())
            : std::nullopt;
        if (currency == m_fx.code) {
            m_filteredInvoices.push_back(invoice);
        }
    }
    std::erase_if(m_allocations, [&](const std::pair<QString, double> &entry) {
        return std::none_of(m_filteredInvoices.begin(), m_filteredInvoices.end(),
            [&](const db::Invoice &invoice) { return invoice.id == entry.first; });
    });
}

void AddReceiptCubit::onRateEdited(const QString &text)
{
    m_fx.rateText = text;
    validateForm();
}

// ---- other setters ------------------------------------------------------------------------

void AddReceiptCubit::setDate(QDateTime date)
{
    m_receiptDate = std::move(date);
    validateForm();
}

void AddReceiptCubit::setPaymentMethod(PaymentMethod method)
{
    m_paymentMethod = method;
    if (method == PaymentMethod::cash) {
        applyDefaultVault();
    }
    if (method != PaymentMethod::cheque) {
        m_cheque.clear();
    }
    validateForm();
}

void AddReceiptCubit::setChequeWriteDate(std::optional<QDateTime> date)
{
    m_cheque.writeDate = std::move(date);
    validateForm();
}

void AddReceiptCubit::setChequeDueDate(std::optional<QDateTime> date)
{
    m_cheque.dueDate = std::move(date);
    validateForm();
}

void AddReceiptCubit::setChequeImagePath(std::optional<QString> path)
{
    m_cheque.imagePath = std::move(path);
    validateForm();
}

void AddReceiptCubit::setAttachmentImagePath(std::optional<QString> path)
{
    m_attachment = std::move(path);
    validateForm();
}

// ---- amounts and allocation ---------------------------------------------------------------

QString AddReceiptCubit::formatAmount(double amount)
{
    if (!(amount > 0)) {
        return {};
    }
    QString text = number_text::fixed(amount, 2);
    if (text.endsWith(QStringLiteral(".00"))) {
        text.chop(3);
    } else if (text.endsWith(u'0')) {
        text.chop(1);
    }
    return text;
}

void AddReceiptCubit::onAmountEdited(const QString &text)
{
    m_amountText = text;
    m_amountTyped = !text.trimmed().isEmpty();
    validateForm();
}

double AddReceiptCubit::enteredAmount() const
{
    const std::optional<double> amount = number_text::parseReal(m_amountText.trimmed());
    return amount.value_or(0);
}

double AddReceiptCubit::enteredBase() const
{
    return m_fx.toBase(enteredAmount());
}

double AddReceiptCubit::totalAllocated() const
{
    double total = 0;
    for (const auto &entry : m_allocations) {
        total += entry.second;
    }
    return total;
}

double AddReceiptCubit::unallocatedAmount() const
{
    const double rest = enteredAmount() - totalAllocated();
    return rest > kAllocationTolerance ? rest : 0;
}

bool AddReceiptCubit::isOverAllocated() const
{
    return totalAllocated() - enteredAmount() > kAllocationTolerance;
}

double AddReceiptCubit::onAccountAmount() const
{
    return paymentMode() == ReceiptPaymentMode::invoices ? 0 : unallocatedAmount();
}

double AddReceiptCubit::advanceAmount() const
{
    const double advance = enteredBase() - selectedPartyBalance();
    return advance > kAllocationTolerance ? advance : 0;
}

double AddReceiptCubit::allocationOf(const QString &invoiceId) const
{
    for (const auto &entry : m_allocations) {
        if (entry.first == invoiceId) {
            return entry.second;
        }
    }
    return 0;
}

double AddReceiptCubit::dueOf(const QString &invoiceId) const
{
    for (const db::Invoice &invoice : m_filteredInvoices) {
        if (invoice.id == invoiceId) {
            return invoice.dueAmount.value_or(0);
        }
    }
    throw std::logic_error("invoice " + invoiceId.toStdString() + " not loaded");
}

void AddReceiptCubit::syncAmountWithAllocations()
{
    if (m_amountTyped) {
        return;
    }
    m_amountText = formatAmount(totalAllocated());
}

void AddReceiptCubit::setAllocation(const QString &invoiceId, double amount)
{
    const double due = dueOf(invoiceId);
    const double clamped = std::clamp(amount, 0.0, std::max(due, 0.0));
    auto found = std::find_if(m_allocations.begin(), m_allocations.end(),
        [&](const std::pair<QString, double> &entry) { return entry.first == invoiceId; });
    if (clamped > 0) {
        if (found != m_allocations.end()) {
            found->second = clamped;
        } else {
            m_allocations.emplace_back(invoiceId, clamped);
        }
    } else if (found != m_allocations.end()) {
        m_allocations.erase(found);
    }
    syncAmountWithAllocations();
    validateForm();
}

void AddReceiptCubit::toggleAllocation(const QString &invoiceId)
{
    auto found = std::find_if(m_allocations.begin(), m_allocations.end(),
        [&](const std::pair<QString, double> &entry) { return entry.first == invoiceId; });
    if (found != m_allocations.end()) {
        m_allocations.erase(found);
        syncAmountWithAllocations();
        validateForm();
        return;
    }
    const double due = dueOf(invoiceId);
    double give = due;
    const double remaining = enteredAmount() - totalAllocated();
    if (remaining > 0) {
        give = std::clamp(remaining, 0.0, std::max(due, 0.0));
    }
    setAllocation(invoiceId, give);
}

void AddReceiptCubit::autoDistribute()
{
    m_allocations.clear();
    double remainder = enteredAmount();
    for (const db::Invoice &invoice : m_filteredInvoices) {
        if (remainder <= kAllocationTolerance) {
            break;
        }
        const double due = invoice.dueAmount.value_or(0);
        if (!(due > 0)) {
            continue;
        }
        const double give = std::min(remainder, due);
        m_allocations.emplace_back(invoice.id, give);
        remainder -= give;
    }
    validateForm();
}

void AddReceiptCubit::clearAllocations()
{
    m_allocations.clear();
    syncAmountWithAllocations();
    validateForm();
}

// ---- modes, figures, warnings -------------------------------------------------------------

bool AddReceiptCubit::offersPaymentModes() const
{
    return !m_isEditing && m_pendingLoaded && receivesFromChosenParty();
}

ReceiptPaymentMode AddReceiptCubit::paymentMode() const
{
    if (!offersPaymentModes() || !hasPendingInvoices()) {
        return ReceiptPaymentMode::onAccount;
    }
    return m_chosenPaymentMode.value_or(ReceiptPaymentMode::onAccount);
}

void AddReceiptCubit::setPaymentMode(ReceiptPaymentMode mode)
{
    if (mode == ReceiptPaymentMode::invoices && m_filteredInvoices.empty()) {
        return;
    }
    m_chosenPaymentMode = mode;
    if (mode == ReceiptPaymentMode::onAccount && !m_allocations.empty()) {
        m_allocations.clear();
        // The amount last shown stays as the user's own.
        m_amountTyped = !m_amountText.trimmed().isEmpty();
    }
    validateForm();
}

std::optional<QString> AddReceiptCubit::invoicesModeError() const
{
    if (paymentMode() != ReceiptPaymentMode::invoices) {
        return std::nullopt;
    }
    if (m_allocations.empty()) {
        return l10n::text(u"pay_invoices_select_one");
    }
    if (unallocatedAmount() > 0) {
        return l10n::text(
            QStringLiteral("pay_invoices_unallocated"), { addReceiptMoney(unallocatedAmount()) });
    }
    return std::nullopt;
}

bool AddReceiptCubit::exceedsPartyBalance() const
{
    return receivesFromChosenParty() && paymentMode() == ReceiptPaymentMode::onAccount && advanceAmount() > 0;
}

std::vector<ReceiptSaveWarning> AddReceiptCubit::saveWarnings() const
{
    if (!exceedsPartyBalance()) {
        return {};
    }
    ReceiptSaveWarning warning;
    warning.title = l10n::text(u"amount_exceeds_balance_title");
    warning.body = l10n::text(QStringLiteral("amount_exceeds_balance_body"),
        { addReceiptMoney(selectedPartyBalance()), addReceiptMoney(enteredBase()),
            addReceiptMoney(advanceAmount()) });
    warning.hint = l10n::text(u"amount_exceeds_balance_hint");
    return { warning };
}

ChequeDetails AddReceiptCubit::chequeDetails() const
{
    return m_paymentMethod == PaymentMethod::cheque ? m_cheque.details() : ChequeDetails {};
}

std::optional<QString> AddReceiptCubit::chequeDateError() const
{
    const ChequeDetails details = chequeDetails();
    if (details.writeDate && details.dueDate && *details.dueDate < *details.writeDate) {
        return l10n::text(u"cheque_due_before_write");
    }
    return std::nullopt;
}

double AddReceiptCubit::selectedPartyBalance() const
{
    if (m_sourceType == ReceiptSourceType::customer) {
        for (const db::Customer &customer : m_customers) {
            if (m_customerId && customer.id == *m_customerId) {
                return customer.balance.value_or(0);
            }
        }
        return 0;
    }
    for (const db::Supplier &supplier : m_suppliers) {
        if (m_supplierId && supplier.id == *m_supplierId) {
            return supplier.balance.value_or(0);
        }
    }
    return 0;
}

std::optional<PartyBalanceBreakdown> AddReceiptCubit::partyBreakdown() const
{
    if (m_isEditing || !m_pendingLoaded || !m_sourceType) {
        return std::nullopt;
    }
    const bool chosen
        = *m_sourceType == ReceiptSourceType::customer ? m_customerId.has_value() : m_supplierId.has_value();
    if (!chosen) {
        return std::nullopt;
    }
    return PartyBalanceBreakdown::of(m_openInvoices, selectedPartyBalance());
}

std::optional<double> AddReceiptCubit::partyBalanceAfter() const
{
    const std::optional<PartyBalanceBreakdown> breakdown = partyBreakdown();
    if (!m_receiptType || !m_sourceType || !(enteredAmount() > 0) || !breakdown) {
        return std::nullopt;
    }
    const double amount = enteredBase();
    const bool customer = *m_sourceType == ReceiptSourceType::customer;
    const bool receive = *m_receiptType == ReceiptType::receive;
    // Money in lowers what a customer owes and raises what is owed to a supplier.
    const double sign = (customer == receive) ? -1 : 1;
    return breakdown->balance + sign * amount;
}

// ---- saving -------------------------------------------------------------------------------

std::optional<QString> AddReceiptCubit::firstSaveRefusal() const
{
    if (!(enteredAmount() > 0)) {
        return l10n::text(u"amount_required");
    }
    if (!m_receiptType) {
        return l10n::text(u"receipt_type_required");
    }
    if (!m_sourceType) {
        return l10n::text(u"receipt_source_type_required");
    }
    if (*m_sourceType == ReceiptSourceType::customer && !m_customerId) {
        return l10n::text(u"customer_required");
    }
    if (*m_sourceType == ReceiptSourceType::supplier && !m_supplierId) {
        return l10n::text(u"supplier_required");
    }
    if (!m_vaultId) {
        return l10n::text(u"must_select_cash_vault");
    }
    if (const auto error = chequeDateError()) {
        return error;
    }
    if (m_fx.invalid()) {
        return l10n::text(u"multi_currency.invalid_rate");
    }
    if (isOverAllocated()) {
        return l10n::text(QStringLiteral("allocated_exceeds_amount"),
            { addReceiptMoney(totalAllocated()), addReceiptMoney(enteredAmount()) });
    }
    return invoicesModeError();
}

QCoro::Task<void> AddReceiptCubit::saveReceipt()
{
    QPointer<AddReceiptCubit> self(this);
    emitStatus(AddReceiptStatus::loading);
    if (const std::optional<QString> refusal = firstSaveRefusal()) {
        emitLoaded();
        emitStatus(AddReceiptStatus::error, *refusal);
        co_return;
    }
    ReceiptSaveRequest request;
    if (showsInvoiceList()) {
        for (const auto &entry : m_allocations) {
            if (entry.second > 0) {
                request.allocations.push_back(ReceiptAllocation { entry.first, entry.second });
            }
        }
    }
    request.attachmentImagePath = m_attachment;
    request.cheque = chequeDetails();
    request.exchangeRate = m_fx.value();
    request.note = m_noteText.isEmpty() ? std::nullopt : std::optional<QString>(m_noteText);
    request.onAccountAmount = onAccountAmount();
    request.paymentMethod = m_paymentMethod;
    request.receiptDate = m_receiptDate;
    request.sourceType = *m_sourceType;
    request.partyId = *m_sourceType == ReceiptSourceType::customer ? *m_customerId : *m_supplierId;
    request.type = *m_receiptType;
    request.vaultId = *m_vaultId;
    const double entered = enteredAmount();
    try {
        auto saving = m_inputs.repository->saveDistributedReceipt(request);
        const std::vector<qint64> ids = co_await std::move(saving);
        // The receipt is stored: what follows never turns the save into a failure.
        if (m_inputs.events) {
            m_inputs.events->emit(
                std::make_shared<events::ReceiptSaved>(toWire(request.type), toWire(request.sourceType),
                    ids.empty() ? std::nullopt : std::optional<QString>(QString::number(ids.front())),
                    request.partyId, entered));
        }
    } catch (const std::exception &error) {
        if (!self) {
            co_return;
        }
        emitStatus(AddReceiptStatus::error, ApiErrorHandler::getReadableMessage(error));
        co_return;
    }
    if (!self) {
        co_return;
    }
    emitStatus(AddReceiptStatus::success);
}

QCoro::Task<void> AddReceiptCubit::updateReceipt(db::Receipt receipt)
{
    QPointer<AddReceiptCubit> self(this);
    emitStatus(AddReceiptStatus::loading);
    auto refuse = [this](QString message) {
        emitLoaded();
        emitStatus(AddReceiptStatus::error, std::move(message));
    };
    if ((receipt.invoiceId && !receipt.invoiceId->isEmpty())
        || (receipt.groupId && !receipt.groupId->isEmpty())) {
        refuse(l10n::text(u"receipt_edit_locked_linked"));
        co_return;
    }
    try {
        auto asking = m_inputs.repository->vaultAdjustmentLock(receipt);
        const std::optional<QString> lock = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        if (lock) {
            refuse(*lock);
            co_return;
        }
        if (const auto error = chequeDateError()) {
            refuse(*error);
            co_return;
        }
        if (m_fx.invalid()) {
            refuse(l10n::text(u"multi_currency.invalid_rate"));
            co_return;
        }
        if (!m_vaultId) {
            // The stored vault left the user's scope and no other was chosen.
            refuse(l10n::text(u"must_select_cash_vault"));
            co_return;
        }
        const std::optional<double> typed = number_text::parseReal(m_amountText.trimmed());
        if (!typed) {
            throw std::invalid_argument("amount is not a number");
        }
        const double base = m_fx.toBase(*typed);
        const ReceiptSourceType source = m_sourceType.value_or(ReceiptSourceType::customer);
        const ReceiptType type = m_receiptType.value_or(ReceiptType::receive);
        const std::optional<qint64> partyId
            = source == ReceiptSourceType::customer ? m_customerId : m_supplierId;
        std::optional<double> partyBalance;
        if (source == ReceiptSourceType::customer) {
            for (const db::Customer &customer : m_customers) {
                if (partyId && customer.id == *partyId) {
                    partyBalance = customer.balance.value_or(0);
                }
            }
        } else {
            for (const db::Supplier &supplier : m_suppliers) {
                if (partyId && supplier.id == *partyId) {
                    partyBalance = supplier.balance.value_or(0);
                }
            }
        }
        if (!partyBalance) {
            throw std::invalid_argument("party not loaded");
        }
        double balance = *partyBalance;
        if (receiptSourceTypeOf(receipt.sourceType) == source && receipt.sourceId == partyId) {
            const double old = receipt.appliedAmount.value_or(receipt.amount.value_or(0));
            const bool oldLowered = (source == ReceiptSourceType::customer)
                == (receiptTypeOf(receipt.type) == ReceiptType::receive);
            balance += oldLowered ? old : -old;
        }
        const bool lowers = (source == ReceiptSourceType::customer) == (type == ReceiptType::receive);
        balance += lowers ? -base : base;

        const ChequeDetails cheque = chequeDetails();
        db::Receipt row = receipt;
        row.vaultId = *m_vaultId;
        row.type = toWire(type);
        row.sourceType = toWire(source);
        row.sourceId = partyId;
        row.amount = *typed;
        row.exchangeRate = m_fx.value();
        row.balance = balance;
        row.paymentMethod = toWire(m_paymentMethod);
        row.receiptDate = m_receiptDate;
        row.note = m_noteText.isEmpty() ? std::nullopt : std::optional<QString>(m_noteText);
        row.chequeNumber = cheque.number;
        row.chequeBankName = cheque.bankName;
        row.chequeCompanyName = cheque.companyName;
        row.chequeWriteDate = cheque.writeDate;
        row.chequeDueDate = cheque.dueDate;
        row.chequeImageUrl = cheque.imagePath;
        row.attachmentImageUrl = m_attachment;
        row.updatedAt = now();
        auto writing = m_inputs.repository->updateReceipt(row);
        co_await std::move(writing);
    } catch (const std::exception &error) {
        if (!self) {
            co_return;
        }
        emitStatus(AddReceiptStatus::error, ApiErrorHandler::getReadableMessage(error));
        co_return;
    }
    if (!self) {
        co_return;
    }
    emitStatus(AddReceiptStatus::success);
}

void AddReceiptCubit::clearForm()
{
    m_receiptType.reset();
    m_sourceType.reset();
    m_customerId.reset();
    m_supplierId.reset();
    m_vaultId.reset();
    m_vaultLeftScope = false;
    m_keptCustomerId.reset();
    m_keptSupplierId.reset();
    m_keptRate.reset();
    m_paymentMethod = PaymentMethod::cash;
    m_receiptDate = now();
    resetPartyState();
    ++m_vaultEpoch;
    m_amountTyped = false;
    m_isEditing = false;
    refreshChoices();
    m_amountText.clear();
    m_noteText.clear();
    m_cheque.clear();
    m_attachment.reset();
}

} // namespace korvo::receipts
