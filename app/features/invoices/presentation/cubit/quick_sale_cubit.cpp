#include "features/invoices/presentation/cubit/quick_sale_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/utils/detached_task.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/checkout_payment_checks.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QDebug>
#include <QPointer>
#include <cmath>
#include <stdexcept>

namespace korvo {

QuickSaleCubit::QuickSaleCubit(QuickSaleInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
}

QuickSaleCubit::~QuickSaleCubit() = default;

void QuickSaleCubit::close()
{
    m_closed = true;
}

const QuickSaleReady *QuickSaleCubit::ready() const
{
    return m_state.isReady() ? &m_state.ready : nullptr;
}

void QuickSaleCubit::emitState(QuickSaleState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void QuickSaleCubit::emitReady(QuickSaleReady ready)
{
    emitState(QuickSaleState::ofReady(std::move(ready)));
}

void QuickSaleCubit::followVault(std::optional<qint64> vaultId)
{
    if (m_in.followVault) {
        startDetached(m_in.followVault(vaultId), QStringLiteral("QuickSaleCubit: cart currency"));
    }
}

QCoro::Task<void> QuickSaleCubit::load(std::optional<qint64> customerId)
{
    QPointer<QuickSaleCubit> self(this);
    emitState(QuickSaleState::of(QuickSaleState::Kind::Loading));
    QuickSaleReady loaded;
    try {
        auto readingVaults = m_in.vaults->getAllCashVaults();
        loaded.vaults = co_await std::move(readingVaults);
        if (!self) {
            co_return;
        }
        auto readingCustomers = m_in.customers->getAllCustomers();
        std::vector<db::Customer> all = co_await std::move(readingCustomers);
        if (!self) {
            co_return;
        }
        for (db::Customer &c : all) {
            if (c.isActive.value_or(true)) {
                loaded.customers.push_back(std::move(c));
            }
        }
        if (!loaded.vaults.empty()) {
            loaded.selectedVaultId = loaded.vaults.front().id;
        }
        loaded.splitMethods = m_in.settings && m_in.settings->getSplitPaymentMethods();
        loaded.splitVaults = m_in.settings && m_in.settings->getSplitPaymentVaults();
        loaded.fromVan = m_in.fromVan && m_in.fromVan();
        loaded.customerLocked = customerId.has_value();
    } catch (...) {
        if (self) {
            emitState(QuickSaleState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
        co_return;
    }
    const std::optional<qint64> firstVault = loaded.selectedVaultId;
    emitReady(std::move(loaded));
    if (m_in.followVault) {
        try {
            auto following = m_in.followVault(firstVault);
            co_await std::move(following);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("QuickSaleCubit: cart currency: ")
                    + QString::fromUtf8(e.what());
        }
        if (!self) {
            co_return;
        }
    }
    if (customerId) {
        auto choosing = setCustomer(customerId, 0);
        co_await std::move(choosing);
    }
}

QCoro::Task<void> QuickSaleCubit::setCustomer(std::optional<qint64> customerId, double cartTotal)
{
    if (!ready()) {
        co_return;
    }
    QPointer<QuickSaleCubit> self(this);
    const quint64 call = ++m_customerCall;
    m_discountPercent = 0;
    std::optional<qint64> typeId;
    std::optional<double> balance;
    std::optional<db::Customer> found;
    double percent = 0;
    double discount = 0;
    if (customerId) {
        // What was read before a failure stands; the discount falls back to none.
        try {
            auto reading = m_in.customers->getCustomerById(*customerId);
            const std::optional<db::Customer> customer = co_await std::move(reading);
            if (!self) {
                co_return;
            }
            found = customer;
            balance = customer ? customer->balance.value_or(0) : 0;
            typeId = customer ? customer->customerTypeId : std::nullopt;
            if (typeId) {
                auto readingType = m_in.customerTypes->getCustomerTypeById(*typeId);
                const std::optional<db::CustomerType> type = co_await std::move(readingType);
                if (!self) {
                    co_return;
                }
                percent = type ? type->defaultDiscount.value_or(0) : 0;
                if (percent > 0) {
                    discount = cartTotal * percent / 100;
                }
            }
        } catch (const std::exception &e) {
            if (!self) {
                co_return;
            }
            qDebug().noquote() << QStringLiteral("QuickSaleCubit: reading customer failed: ")
                    + QString::fromUtf8(e.what());
            percent = 0;
            discount = 0;
        }
    }
    // A newer choice made while this one was read wins.
    const QuickSaleReady *current = ready();
    if (call != m_customerCall || !current) {
        co_return;
    }
    m_discountPercent = percent > 0 ? percent : 0;
    QuickSaleReady next = *current;
    // One added from the picker since the load is named like the others.
    if (found && found->isActive.value_or(true) && !customerById(found->id)) {
        next.customers.push_back(*found);
    }
    next.selectedCustomerId = customerId;
    next.selectedCustomerTypeId = typeId;
    next.selectedCustomerBalance = balance;
    next.discount = discount;
    emitReady(std::move(next));
}

void QuickSaleCubit::setPaymentMethod(InvoicePaymentMethod method)
{
    const QuickSaleReady *current = ready();
    if (!current) {
        return;
    }
    QuickSaleReady next = *current;
    next.paymentMethod = method;
    next.splitMode = false;
    emitReady(std::move(next));
}

void QuickSaleCubit::setVault(qint64 vaultId)
{
    const QuickSaleReady *current = ready();
    if (!current) {
        return;
    }
    QuickSaleReady next = *current;
    next.selectedVaultId = vaultId;
    emitReady(std::move(next));
    followVault(vaultId);
}

void QuickSaleCubit::toggleSplitMode()
{
    const QuickSaleReady *current = ready();
    if (!current || (!current->splitMode && !current->canSplit())) {
        return;
    }
    QuickSaleReady next = *current;
    next.splitMode = !next.splitMode;
    emitReady(std::move(next));
}

void QuickSaleCubit::refreshDiscount(double subtotal)
{
    const QuickSaleReady *current = ready();
    if (!current || m_discountPercent <= 0) {
        return;
    }
    const double discount = subtotal * m_discountPercent / 100;
    if (std::abs(discount - current->discount) < 0.005) {
        return;
    }
    QuickSaleReady next = *current;
    next.discount = discount;
    emitReady(std::move(next));
}

std::optional<db::Customer> QuickSaleCubit::customerById(qint64 id) const
{
    const QuickSaleReady *current = ready();
    if (!current) {
        return std::nullopt;
    }
    for (const db::Customer &c : current->customers) {
        if (c.id == id) {
            return c;
        }
    }
    return std::nullopt;
}

QCoro::Task<double> QuickSaleCubit::creditLimit()
{
    const QuickSaleReady *current = ready();
    if (!current || !current->selectedCustomerTypeId) {
        co_return 0.0;
    }
    auto reading = m_in.customerTypes->getCustomerTypeById(*current->selectedCustomerTypeId);
    const std::optional<db::CustomerType> type = co_await std::move(reading);
    co_return type ? type->creditLimit.value_or(0) : 0.0;
}

QCoro::Task<std::optional<double>> QuickSaleCubit::balanceNow()
{
    const QuickSaleReady *current = ready();
    if (!current || !current->selectedCustomerId) {
        co_return std::nullopt;
    }
    const qint64 id = *current->selectedCustomerId;
    QPointer<QuickSaleCubit> self(this);
    auto reading = m_in.customers->getCustomerById(id);
    const std::optional<db::Customer> customer = co_await std::move(reading);
    const double balance = customer ? customer->balance.value_or(0) : 0;
    if (self) {
        const QuickSaleReady *now = ready();
        if (now && now->selectedCustomerId == id) {
            QuickSaleReady next = *now;
            next.selectedCustomerBalance = balance;
            emitReady(std::move(next));
        }
    }
    co_return std::optional<double>(balance);
}

QCoro::Task<bool> QuickSaleCubit::exceedsCreditLimit(double balanceBefore, double balanceAfter)
{
    auto reading = creditLimit();
    const double limit = co_await std::move(reading);
    // The limit is in the base currency; only the change is in the cart's.
    const double rate = m_in.cartRate ? m_in.cartRate() : 1.0;
    co_return checkout_credit::exceeds(
        limit, checkout_credit::baseBalanceAfter(rate, balanceAfter, balanceBefore));
}

QCoro::Task<QString> QuickSaleCubit::peekInvoiceNumber()
{
    auto peeking = m_in.numbers->peekNext();
    co_return co_await std::move(peeking);
}

QCoro::Task<std::optional<QString>> QuickSaleCubit::save(QuickSaleSaveInput input)
{
    const QuickSaleReady *current = ready();
    if (!current) {
        throw std::logic_error("QuickSaleCubit.save called before load()");
    }
    if (current->isSaving) {
        co_return std::nullopt;
    }
    QuickSaleReady saving = *current;
    saving.isSaving = true;
    emitReady(saving);

    SaveInvoiceRequest request;
    request.customerId = saving.selectedCustomerId;
    request.invoiceDate = m_in.clock ? m_in.clock() : QDateTime::currentDateTime();
    request.localInvoiceNumber = input.invoiceNumber;
    request.invoiceType = InvoiceTypeModel::Sale;
    request.lines = std::move(input.lines);
    request.discount = input.discount;
    request.paidAmount = input.paid;
    request.paymentMethod = saving.paymentMethod;
    request.vaultId = saving.selectedVaultId;
    request.totalAmount = input.subtotal;
    request.tax = input.tax;
    request.netTotal = input.total;
    request.paymentLines = std::move(input.paymentLines);

    QPointer<QuickSaleCubit> self(this);
    std::exception_ptr failure;
    QString id;
    try {
        auto storing = m_in.invoices->saveInvoiceAsConfirmed(std::move(request));
        id = co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        if (const QuickSaleReady *now = ready()) {
            QuickSaleReady done = *now;
            done.isSaving = false;
            emitReady(std::move(done));
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return id;
}

} // namespace korvo
