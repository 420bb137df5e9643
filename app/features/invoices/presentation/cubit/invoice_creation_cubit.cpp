#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/user_facing_exception.h"
#include "core/events/app_events.h"
#include "core/localisation/translator.h"
#include "core/party/party_input.h"
#include "core/permissions/user_access_scope.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "di/service_registry.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_date_stamp.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/suppliers/data/repositories/supplier_repository.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace korvo {

// ---- state

bool InvoiceCreationDataLoaded::canSplit(bool worksFromVan) const
{
    return (splitMethods || splitVaults) && invoiceType != InvoiceTypeModel::Offer && !worksFromVan;
}

InvoiceCreationState InvoiceCreationState::loading()
{
    InvoiceCreationState s;
    s.kind = Kind::Loading;
    return s;
}

InvoiceCreationState InvoiceCreationState::error(QString message)
{
    InvoiceCreationState s;
    s.kind = Kind::Error;
    s.message = std::move(message);
    return s;
}

InvoiceCreationState InvoiceCreationState::of(InvoiceCreationDataLoaded loaded)
{
    InvoiceCreationState s;
    s.kind = Kind::DataLoaded;
    s.loaded = std::move(loaded);
    return s;
}

// ---- inputs

InvoiceCreationInputs InvoiceCreationInputs::of(CustomerRepository &customers, CustomerTypeRepository &types,
    SupplierRepository &suppliers, CashVaultsRepository &vaults, InvoiceRepository &invoices,
    LocalInvoiceNumberService &numbers)
{
    InvoiceCreationInputs in;
    in.allCustomers = [&customers] { return customers.getAllCustomers(); };
    in.customerById = [&customers](qint64 id) { return customers.getCustomerById(id); };
    in.customerTypeById = [&types](qint64 id) { return types.getCustomerTypeById(id); };
    in.insertCustomer
        = [&customers](db::CustomersCompanion entry) { return customers.insertCustomer(std::move(entry)); };
    in.allSuppliers = [&suppliers] { return suppliers.getAllSuppliers(); };
    in.insertSupplier
        = [&suppliers](db::SuppliersCompanion entry) { return suppliers.insertSupplier(std::move(entry)); };
    in.cashVaults = [&vaults] { return vaults.getAllCashVaults(); };
    in.peekNextNumber = [&numbers] { return numbers.peekNext(); };
    in.invoices = &invoices;
    return in;
}

InvoiceCreationInputs InvoiceCreationInputs::fromRegistry(di::ServiceRegistry &registry)
{
    InvoiceCreationInputs in = of(registry.get<CustomerRepository>(), registry.get<CustomerTypeRepository>(),
        registry.get<SupplierRepository>(), registry.get<CashVaultsRepository>(),
        registry.get<InvoiceRepository>(), registry.get<LocalInvoiceNumberService>());
    in.settings = &registry.get<printing::InvoiceSettingsService>();
    in.scope = &UserAccessScope::current(registry);
    in.events = registry.isRegistered<events::AppEvents>() ? &registry.get<events::AppEvents>() : nullptr;
    return in;
}

// ---- the form

struct InvoiceCreationCubit::SplitAccess {
    bool methods = false;
    bool vaults = false;
    std::optional<PaymentLines> lines;
    bool opensSplit = false;
};

InvoiceCreationCubit::InvoiceCreationCubit(InvoiceCreationInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    followPartyPromotions();
}

InvoiceCreationCubit::~InvoiceCreationCubit()
{
    QObject::disconnect(m_promotions);
}

void InvoiceCreationCubit::close()
{
    QObject::disconnect(m_promotions);
    m_closed = true;
}

const InvoiceCreationDataLoaded *InvoiceCreationCubit::loaded() const
{
    return m_state.isLoaded() ? &*m_state.loaded : nullptr;
}

void InvoiceCreationCubit::emitState(InvoiceCreationState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void InvoiceCreationCubit::update(const std::function<void(InvoiceCreationDataLoaded &)> &change)
{
    const InvoiceCreationDataLoaded *current = loaded();
    if (!current) {
        return;
    }
    InvoiceCreationDataLoaded next = *current;
    change(next);
    emitState(InvoiceCreationState::of(std::move(next)));
}

bool InvoiceCreationCubit::worksFromVan() const
{
    if (!m_in.scope) {
        return false;
    }
    const auto limits = m_in.scope->limits();
    return limits && limits->vanWarehouse;
}

QDateTime InvoiceCreationCubit::now() const
{
    return m_in.clock ? m_in.clock() : QDateTime::currentDateTime();
}

// ---- loads

QCoro::Task<void> InvoiceCreationCubit::loadAllData(QString invoiceId, InvoiceTypeModel type, bool isEdit)
{
    const quint64 generation = ++m_generation;
    if (isEdit && !invoiceId.isEmpty()) {
        auto loading = loadEdit(std::move(invoiceId), type, generation);
        co_await std::move(loading);
    } else {
        auto loading = loadNew(type, std::nullopt, std::nullopt, generation);
        co_await std::move(loading);
    }
}

QCoro::Task<void> InvoiceCreationCubit::loadAllDataWithPreselection(
    InvoiceTypeModel type, std::optional<qint64> customerId, std::optional<qint64> preSelectedSupplierId)
{
    const quint64 generation = ++m_generation;
    auto loading = loadNew(type, customerId, preSelectedSupplierId, generation);
    co_await std::move(loading);
}

QCoro::Task<InvoiceCreationCubit::Lists> InvoiceCreationCubit::readLists()
{
    QPointer<InvoiceCreationCubit> self(this);
    Lists lists;
    auto readingCustomers = m_in.allCustomers();
    lists.customers = co_await std::move(readingCustomers);
    if (!self) {
        co_return lists;
    }
    auto readingSuppliers = m_in.allSuppliers();
    lists.suppliers = co_await std::move(readingSuppliers);
    if (!self) {
        co_return lists;
    }
    auto readingVaults = m_in.cashVaults();
    lists.vaults = co_await std::move(readingVaults);
    co_return lists;
}

std::vector<db::CashVault> InvoiceCreationCubit::hold(Lists lists)
{
    m_customers = std::move(lists.customers);
    m_suppliers = std::move(lists.suppliers);
    m_cashVaults = lists.vaults;
    return std::move(lists.vaults);
}

QCoro::Task<void> InvoiceCreationCubit::publishLoaded(
    InvoiceCreationDataLoaded form, std::optional<db::Invoice> editing, quint64 generation)
{
    QPointer<InvoiceCreationCubit> self(this);
    auto access = splitAccess(editing ? std::optional<QString>(editing->id) : std::nullopt);
    const SplitAccess split = co_await std::move(access);
    if (!self || generation != m_generation) {
        co_return;
    }
    // Active parties only, but the chosen one even when it was deactivated since.
    m_customers = SelectableCustomers::selectable(m_customers, form.selectedCustomerId);
    m_suppliers = SelectableSuppliers::selectable(m_suppliers, form.selectedSupplierId);
    form.customers = m_customers;
    form.suppliers = m_suppliers;
    form.splitMethods = split.methods;
    form.splitVaults = split.vaults;
    form.splitMode = split.opensSplit;
    form.paymentLines = split.lines;
    const std::optional<qint64> chosen = form.selectedCustomerId;
    emitState(InvoiceCreationState::of(std::move(form)));
    auto loyalty = loyaltyCustomerChanged(chosen, std::move(editing));
    co_await std::move(loyalty);
}

QCoro::Task<void> InvoiceCreationCubit::loadNew(InvoiceTypeModel type, std::optional<qint64> customerId,
    std::optional<qint64> supplierId, quint64 generation)
{
    QPointer<InvoiceCreationCubit> self(this);
    emitState(InvoiceCreationState::loading());
    m_editedStamp.reset();
    try {
        auto reading = readLists();
        Lists lists = co_await std::move(reading);
        if (!self || generation != m_generation) {
            co_return;
        }
        InvoiceCreationDataLoaded form;
        form.invoiceType = type;
        form.cashVaults = hold(std::move(lists));
        if (!form.cashVaults.empty()) {
            form.selectedVaultId = form.cashVaults.front().id;
        }
        if (invoice_type::isCustomerSide(type) || type == InvoiceTypeModel::Offer) {
            form.selectedCustomerId = customerId;
        } else {
            form.selectedSupplierId = supplierId;
        }
        form.selectedDate = now();

        if (form.selectedCustomerId) {
            // A customer that cannot be read stays chosen, without balance or type.
            try {
                auto reading = m_in.customerById(*form.selectedCustomerId);
                const std::optional<db::Customer> customer = co_await std::move(reading);
                if (!self) {
                    co_return;
                }
                if (customer) {
                    form.selectedCustomerBalance = customer->balance;
                    form.selectedCustomerTypeId = customer->customerTypeId;
                    if (customer->customerTypeId) {
                        auto typeReading = m_in.customerTypeById(*customer->customerTypeId);
                        const std::optional<db::CustomerType> customerType = co_await std::move(typeReading);
                        if (!self) {
                            co_return;
                        }
                        if (customerType) {
                            applyCustomerTypeDiscount(customerType->defaultDiscount);
                        }
                    }
                }
            } catch (const std::exception &error) {
                qDebug() << "InvoiceCreationCubit: preselected customer unreadable:" << error.what();
            }
        }

        auto numbering = m_in.peekNextNumber();
        form.invoiceNumber = co_await std::move(numbering);
        if (!self) {
            co_return;
        }
        auto syncing = syncCartFx(form.selectedVaultId, type);
        co_await std::move(syncing);
        if (!self) {
            co_return;
        }
        form.selectedPaymentMethod = InvoicePaymentMethod::Cash;
        auto publishing = publishLoaded(std::move(form), std::nullopt, generation);
        co_await std::move(publishing);
    } catch (...) {
        if (self && generation == m_generation) {
            emitState(
                InvoiceCreationState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> InvoiceCreationCubit::loadEdit(QString invoiceId, InvoiceTypeModel type, quint64 generation)
{
    QPointer<InvoiceCreationCubit> self(this);
    emitState(InvoiceCreationState::loading());
    m_editedStamp.reset();
    try {
        auto reading = readLists();
        Lists lists = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        auto readingInvoice = m_in.invoices->getRawById(invoiceId);
        const std::optional<db::Invoice> row = co_await std::move(readingInvoice);
        if (!self || generation != m_generation) {
            co_return;
        }
        // An edit of an invoice that is gone is refused, not shown as an empty form.
        if (!row) {
            throw UserFacingException(QStringLiteral("invoice_not_found"));
        }
        InvoiceCreationDataLoaded form;
        form.invoiceType = type;
        form.cashVaults = hold(std::move(lists));
        form.invoiceNumber = row->localInvoiceNumber.value_or(row->invoiceNumber.value_or(QString()));
        m_editedStamp = row->invoiceDate;
        if (!row->customerId) {
            if (row->supplierId) {
                auto resolving = m_in.invoices->editablePartyOf(*row, QStringLiteral("supplier"));
                form.selectedSupplierId = co_await std::move(resolving);
            }
        } else {
            auto resolving = m_in.invoices->editablePartyOf(*row, QStringLiteral("customer"));
            form.selectedCustomerId = co_await std::move(resolving);
            form.selectedCustomerBalance = 0.0;
            if (!self) {
                co_return;
            }
            if (form.selectedCustomerId) {
                auto reading = m_in.customerById(*form.selectedCustomerId);
                const std::optional<db::Customer> customer = co_await std::move(reading);
                if (customer) {
                    form.selectedCustomerTypeId = customer->customerTypeId;
                    form.selectedCustomerBalance = customer->balance.value_or(0);
                }
            }
        }
        if (!self) {
            co_return;
        }
        form.selectedPaymentMethod
            = row->paymentType ? payment_method::fromString(*row->paymentType) : InvoicePaymentMethod::Cash;
        if (row->note) {
            setNotes(*row->note);
        }
        restoreDiscount(*row);
        form.selectedVaultId = row->vaultId;
        if (!form.selectedVaultId && !form.cashVaults.empty()) {
            form.selectedVaultId = form.cashVaults.front().id;
        }
        form.selectedDate = row->invoiceDate.value_or(now());

        // The edited invoice keeps its own rate; its lines are not repriced.
        auto syncing = syncCartFx(form.selectedVaultId, type, row->exchangeRate, false);
        co_await std::move(syncing);
        if (!self) {
            co_return;
        }
        auto publishing = publishLoaded(std::move(form), row, generation);
        co_await std::move(publishing);
    } catch (...) {
        if (self && generation == m_generation) {
            emitState(
                InvoiceCreationState::error(ApiErrorHandler::getReadableMessage(std::current_exception())));
        }
    }
}

QCoro::Task<void> InvoiceCreationCubit::loadForBranchOrder(db::BranchOrder order, qint64 vaultId)
{
    QPointer<InvoiceCreationCubit> self(this);
    std::optional<qint64> customerId;
    if (order.customerId) {
        try {
            auto reading = m_in.customerById(*order.customerId);
            const std::optional<db::Customer> customer = co_await std::move(reading);
            if (customer) {
                customerId = customer->id;
            }
        } catch (const std::exception &error) {
            qDebug() << "InvoiceCreationCubit: branch order customer unreadable:" << error.what();
        }
        if (!self) {
            co_return;
        }
    }
    auto loading = loadAllDataWithPreselection(InvoiceTypeModel::Sale, customerId);
    co_await std::move(loading);
    if (!self || !loaded()) {
        co_return;
    }
    update([vaultId](InvoiceCreationDataLoaded &form) { form.selectedVaultId = vaultId; });
    // The order's own rate prices the cart.
    const std::optional<double> keep = order.currency ? order.exchangeRate : std::nullopt;
    auto syncing = syncCartFx(vaultId, InvoiceTypeModel::Sale, keep, false);
    co_await std::move(syncing);
    if (!self) {
        co_return;
    }
    setPaymentMethod(
        order.paymentType ? payment_method::fromString(*order.paymentType) : InvoicePaymentMethod::Cash);
    // The order's discount replaces one the customer's type brought in.
    setDiscount(QString());
    setDiscountType(InvoiceDiscountType::Amount);
    const double value = order.discountValue.value_or(order.discount);
    if (value > 0) {
        setDiscountType(invoice_discount::fromString(order.discountType.value_or(QString())));
        setDiscount(invoice_discount::formatValue(value));
    }
    setNotes(order.note.value_or(QString()));
}

QCoro::Task<InvoiceCreationCubit::SplitAccess> InvoiceCreationCubit::splitAccess(
    std::optional<QString> invoiceId)
{
    SplitAccess access;
    if (m_in.settings) {
        access.methods = m_in.settings->getSplitPaymentMethods();
        access.vaults = m_in.settings->getSplitPaymentVaults();
    }
    if (invoiceId && !invoiceId->isEmpty() && m_in.invoices) {
        auto reading = m_in.invoices->paymentLinesOf(*invoiceId);
        PaymentLines lines = co_await std::move(reading);
        if (!lines.empty()) {
            access.opensSplit = lines.size() > 1;
            access.lines = std::move(lines);
        }
    }
    co_return access;
}

QCoro::Task<void> InvoiceCreationCubit::syncCartFx(
    std::optional<qint64> vaultId, InvoiceTypeModel type, std::optional<double> keep, bool convert)
{
    if (type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase
        || !m_in.syncCartCurrency) {
        co_return;
    }
    auto selecting = m_in.syncCartCurrency(vaultId, invoice_type::value(type), keep, convert);
    co_await std::move(selecting);
}

void InvoiceCreationCubit::applyCustomerTypeDiscount(std::optional<double> percentage)
{
    if (!percentage || *percentage <= 0) {
        return;
    }
    setDiscountType(InvoiceDiscountType::Percentage);
    setDiscount(invoice_discount::formatValue(*percentage));
}

void InvoiceCreationCubit::restoreDiscount(const db::Invoice &invoice)
{
    const double value = invoice.discountValue.value_or(invoice.discount.value_or(0));
    if (value <= 0) {
        return;
    }
    setDiscountType(invoice.discountType == QStringLiteral("percentage") ? InvoiceDiscountType::Percentage
                                                                         : InvoiceDiscountType::Amount);
    setDiscount(invoice_discount::formatValue(value));
}

QCoro::Task<void> InvoiceCreationCubit::loyaltyCustomerChanged(
    std::optional<qint64> customerId, std::optional<db::Invoice> editing)
{
    QPointer<InvoiceCreationCubit> self(this);
    m_pointsToRedeem = 0;
    m_loyaltyBalance.reset();
    m_editedLoyalty.reset();
    if (editing && editing->invoiceType == invoice_type::value(InvoiceTypeModel::Sale)) {
        m_editedLoyalty = LoyaltyRedemption { editing->loyaltyDiscount.value_or(0),
            editing->loyaltyPointsRedeemed.value_or(0) };
    }
    if (!m_closed) {
        Q_EMIT discountChanged();
    }
    if (!customerId || !m_in.loyaltyBalance) {
        co_return;
    }
    try {
        auto reading = m_in.loyaltyBalance(*customerId);
        const std::optional<qint64> balance = co_await std::move(reading);
        if (!self || m_closed || selectedCustomerId() != customerId) {
            co_return;
        }
        m_loyaltyBalance = balance;
        Q_EMIT discountChanged();
    } catch (const std::exception &error) {
        qDebug() << "InvoiceCreationCubit: loyalty balance unreadable:" << error.what();
    }
}

// ---- setters

QCoro::Task<void> InvoiceCreationCubit::setCustomer(std::optional<qint64> customerId)
{
    QPointer<InvoiceCreationCubit> self(this);
    const InvoiceCreationDataLoaded *before = loaded();
    if (!before) {
        co_return;
    }
    const std::optional<qint64> chosenBefore = before->selectedCustomerId;
    std::optional<qint64> choice = customerId;
    std::optional<qint64> typeId;
    std::optional<double> balance;
    // A discount typed for the previous customer does not carry over.
    setDiscount(QString());
    setDiscountType(InvoiceDiscountType::Amount);
    if (customerId) {
        balance = 0.0;
        try {
            auto reading = m_in.customerById(*customerId);
            const std::optional<db::Customer> customer = co_await std::move(reading);
            if (!self) {
                co_return;
            }
            if (!customer) {
                choice.reset();
                auto rereading = m_in.allCustomers();
                const std::vector<db::Customer> all = co_await std::move(rereading);
                if (!self) {
                    co_return;
                }
                m_customers = SelectableCustomers::selectable(all, chosenBefore);
            } else {
                balance = customer->balance.value_or(0);
                if (customer->customerTypeId) {
                    typeId = customer->customerTypeId;
                    auto typeReading = m_in.customerTypeById(*typeId);
                    const std::optional<db::CustomerType> customerType = co_await std::move(typeReading);
                    if (!self) {
                        co_return;
                    }
                    if (customerType) {
                        applyCustomerTypeDiscount(customerType->defaultDiscount);
                    }
                }
            }
        } catch (const std::exception &error) {
            qDebug() << "InvoiceCreationCubit: chosen customer unreadable:" << error.what();
            if (!self) {
                co_return;
            }
        }
    }
    if (!loaded()) {
        co_return;
    }
    update([&](InvoiceCreationDataLoaded &form) {
        form.customers = m_customers;
        form.selectedCustomerId = choice;
        form.selectedCustomerTypeId = typeId;
        form.selectedCustomerBalance = balance;
    });
    auto loyalty = loyaltyCustomerChanged(choice, std::nullopt);
    co_await std::move(loyalty);
}

void InvoiceCreationCubit::setSupplier(std::optional<qint64> supplierId)
{
    update([supplierId](InvoiceCreationDataLoaded &form) { form.selectedSupplierId = supplierId; });
}

void InvoiceCreationCubit::setVault(qint64 vaultId)
{
    const InvoiceCreationDataLoaded *form = loaded();
    if (!form) {
        return;
    }
    const InvoiceTypeModel type = form->invoiceType;
    update([vaultId](InvoiceCreationDataLoaded &f) { f.selectedVaultId = vaultId; });
    startDetached(syncCartFx(vaultId, type), QStringLiteral("InvoiceCreationCubit: cart currency"));
}

std::vector<InvoicePaymentMethod> InvoiceCreationCubit::offeredMethods() const
{
    if (m_in.scope) {
        return payment_method::offered(*m_in.scope);
    }
    return { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Deferred, InvoicePaymentMethod::Card,
        InvoicePaymentMethod::Bank };
}

void InvoiceCreationCubit::setPaymentMethod(InvoicePaymentMethod method)
{
    const std::vector<InvoicePaymentMethod> offered = offeredMethods();
    if (std::find(offered.begin(), offered.end(), method) == offered.end()) {
        return;
    }
    update([method](InvoiceCreationDataLoaded &form) {
        form.selectedPaymentMethod = method;
        form.splitMode = false;
    });
}

void InvoiceCreationCubit::setSplitMode(bool on)
{
    if (on && !canSplit()) {
        return;
    }
    update([on](InvoiceCreationDataLoaded &form) { form.splitMode = on; });
}

void InvoiceCreationCubit::toggleSplitMode()
{
    setSplitMode(!splitMode());
}

void InvoiceCreationCubit::setDiscount(const QString &text)
{
    if (text == m_discountText) {
        return;
    }
    m_discountText = text;
    if (!m_closed) {
        Q_EMIT discountChanged();
    }
}

void InvoiceCreationCubit::setDiscountType(InvoiceDiscountType type)
{
    if (type == m_discountType) {
        return;
    }
    m_discountType = type;
    if (!m_closed) {
        Q_EMIT discountChanged();
    }
}

void InvoiceCreationCubit::setNotes(const QString &text)
{
    if (text == m_notes) {
        return;
    }
    m_notes = text;
    if (!m_closed) {
        Q_EMIT notesChanged(m_notes);
    }
}

void InvoiceCreationCubit::setDate(const QDate &picked)
{
    const QDateTime stamp = InvoiceDateStamp::of(picked, now(), m_editedStamp);
    update([&stamp](InvoiceCreationDataLoaded &form) { form.selectedDate = stamp; });
}

void InvoiceCreationCubit::setPointsToRedeem(qint64 points)
{
    points = std::max<qint64>(0, points);
    if (points == m_pointsToRedeem) {
        return;
    }
    m_pointsToRedeem = points;
    if (!m_closed) {
        Q_EMIT discountChanged();
    }
}

// ---- getters

std::optional<qint64> InvoiceCreationCubit::selectedCustomerId() const
{
    return loaded() ? loaded()->selectedCustomerId : std::nullopt;
}

std::optional<qint64> InvoiceCreationCubit::selectedSupplierId() const
{
    return loaded() ? loaded()->selectedSupplierId : std::nullopt;
}

std::optional<qint64> InvoiceCreationCubit::selectedVaultId() const
{
    return loaded() ? loaded()->selectedVaultId : std::nullopt;
}

std::optional<qint64> InvoiceCreationCubit::selectedCustomerTypeId() const
{
    return loaded() ? loaded()->selectedCustomerTypeId : std::nullopt;
}

std::optional<double> InvoiceCreationCubit::selectedCustomerBalance() const
{
    return loaded() ? loaded()->selectedCustomerBalance : std::nullopt;
}

std::optional<PaymentLines> InvoiceCreationCubit::paymentLines() const
{
    return loaded() ? loaded()->paymentLines : std::nullopt;
}

std::optional<InvoiceTypeModel> InvoiceCreationCubit::selectedInvoiceType() const
{
    return loaded() ? std::optional<InvoiceTypeModel>(loaded()->invoiceType) : std::nullopt;
}

QString InvoiceCreationCubit::invoiceNumberText() const
{
    if (const InvoiceCreationDataLoaded *form = loaded(); form && form->invoiceNumber) {
        return *form->invoiceNumber;
    }
    return QStringLiteral("0");
}

QDateTime InvoiceCreationCubit::selectedDate() const
{
    return loaded() ? loaded()->selectedDate : now();
}

InvoicePaymentMethod InvoiceCreationCubit::selectedPaymentMethod() const
{
    return loaded() ? loaded()->selectedPaymentMethod : InvoicePaymentMethod::Cash;
}

bool InvoiceCreationCubit::splitMode() const
{
    return loaded() && loaded()->splitMode;
}

bool InvoiceCreationCubit::splitMethods() const
{
    return loaded() && loaded()->splitMethods;
}

bool InvoiceCreationCubit::splitVaults() const
{
    return loaded() && loaded()->splitVaults;
}

bool InvoiceCreationCubit::canSplit() const
{
    return loaded() && loaded()->canSplit(worksFromVan());
}

double InvoiceCreationCubit::discountValue() const
{
    return number_text::parseReal(m_discountText).value_or(0);
}

double InvoiceCreationCubit::discountAmountFor(double subtotal) const
{
    return invoice_discount::amountOf(m_discountType, discountValue(), subtotal);
}

QString InvoiceCreationCubit::discountSummaryLabel() const
{
    return invoice_discount::summaryLabel(m_discountType, discountValue());
}

LoyaltyRedemption InvoiceCreationCubit::loyaltyFor(double totalBeforeLoyalty) const
{
    if (m_editedLoyalty) {
        return *m_editedLoyalty;
    }
    if (m_pointsToRedeem > 0 && m_in.loyaltyQuote) {
        return { m_in.loyaltyQuote(m_pointsToRedeem, totalBeforeLoyalty), m_pointsToRedeem };
    }
    return {};
}

// ---- lookups and additions

std::optional<db::Customer> InvoiceCreationCubit::getCustomerById(qint64 id) const
{
    for (const db::Customer &customer : m_customers) {
        if (customer.id == id) {
            return customer;
        }
    }
    return std::nullopt;
}

std::optional<db::Supplier> InvoiceCreationCubit::getSupplierById(qint64 id) const
{
    for (const db::Supplier &supplier : m_suppliers) {
        if (supplier.id == id) {
            return supplier;
        }
    }
    return std::nullopt;
}

QString InvoiceCreationCubit::selectedPartyName() const
{
    if (const auto id = selectedCustomerId()) {
        const auto customer = getCustomerById(*id);
        return customer ? customer->name.value_or(QString()) : QString();
    }
    if (const auto id = selectedSupplierId()) {
        const auto supplier = getSupplierById(*id);
        return supplier ? supplier->name.value_or(QString()) : QString();
    }
    return QString();
}

QCoro::Task<double> InvoiceCreationCubit::getLimitClient()
{
    const std::optional<qint64> typeId = selectedCustomerTypeId();
    if (!typeId) {
        co_return 0.0;
    }
    auto reading = m_in.customerTypeById(*typeId);
    const std::optional<db::CustomerType> type = co_await std::move(reading);
    co_return type ? type->creditLimit.value_or(0) : 0.0;
}

QCoro::Task<std::optional<double>> InvoiceCreationCubit::currentCustomerBalance()
{
    const std::optional<qint64> id = selectedCustomerId();
    if (!id) {
        co_return std::nullopt;
    }
    auto reading = m_in.customerById(*id);
    const std::optional<db::Customer> customer = co_await std::move(reading);
    co_return customer ? std::optional<double>(customer->balance.value_or(0)) : std::nullopt;
}

QCoro::Task<qint64> InvoiceCreationCubit::addNewCustomer(QString address, QString name, QString phone)
{
    QPointer<InvoiceCreationCubit> self(this);
    const QDateTime stamp = now();
    db::CustomersCompanion entry;
    entry.name = std::optional<QString>(name);
    entry.phone = std::optional<QString>(phone);
    if (!address.trimmed().isEmpty()) {
        entry.address = std::optional<QString>(address);
    }
    entry.createdAt = std::optional<QDateTime>(stamp);
    entry.updatedAt = std::optional<QDateTime>(stamp);
    auto inserting = m_in.insertCustomer(std::move(entry));
    const qint64 id = co_await std::move(inserting);
    auto rereading = m_in.allCustomers();
    const std::vector<db::Customer> all = co_await std::move(rereading);
    if (!self) {
        co_return id;
    }
    m_customers = SelectableCustomers::selectable(all, id);
    const std::optional<db::Customer> added = getCustomerById(id);
    update([&](InvoiceCreationDataLoaded &form) {
        form.customers = m_customers;
        form.selectedCustomerId = id;
        form.selectedCustomerBalance = added ? added->balance.value_or(0) : 0.0;
    });
    co_return id;
}

QCoro::Task<qint64> InvoiceCreationCubit::addNewSupplier(
    QString address, QString companyName, QString name, QString phone)
{
    QPointer<InvoiceCreationCubit> self(this);
    const QDateTime stamp = now();
    db::SuppliersCompanion entry;
    // A field left blank is stored as absent, not as an empty text.
    if (!address.trimmed().isEmpty()) {
        entry.address = std::optional<QString>(address);
    }
    if (!companyName.trimmed().isEmpty()) {
        entry.companyName = std::optional<QString>(companyName);
    }
    entry.name = std::optional<QString>(name);
    entry.phone = std::optional<QString>(phone);
    entry.createdAt = std::optional<QDateTime>(stamp);
    entry.updatedAt = std::optional<QDateTime>(stamp);
    auto inserting = m_in.insertSupplier(std::move(entry));
    const qint64 id = co_await std::move(inserting);
    auto rereading = m_in.allSuppliers();
    const std::vector<db::Supplier> all = co_await std::move(rereading);
    if (!self) {
        co_return id;
    }
    m_suppliers = SelectableSuppliers::selectable(all, id);
    update([&](InvoiceCreationDataLoaded &form) {
        form.suppliers = m_suppliers;
        form.selectedSupplierId = id;
    });
    co_return id;
}

// ---- promoted party ids

void InvoiceCreationCubit::followPartyPromotions()
{
    if (!m_in.events) {
        return;
    }
    m_promotions = m_in.events->listen(this, [this](const events::AppEventPtr &event) {
        if (m_closed) {
            return;
        }
        const auto *promoted = dynamic_cast<const events::LocalIdPromoted *>(event.get());
        if (!promoted) {
            return;
        }
        const auto ids = promoted->integerIds();
        if (!ids) {
            return;
        }
        if (promoted->entityType() == QStringLiteral("customer")) {
            remapCustomer(ids->first, ids->second);
        } else if (promoted->entityType() == QStringLiteral("supplier")) {
            remapSupplier(ids->first, ids->second);
        }
    });
}

void InvoiceCreationCubit::remapCustomer(qint64 from, qint64 to)
{
    bool found = false;
    for (db::Customer &customer : m_customers) {
        if (customer.id == from) {
            customer.id = to;
            found = true;
        }
    }
    if (!found) {
        return;
    }
    update([&](InvoiceCreationDataLoaded &form) {
        form.customers = m_customers;
        if (form.selectedCustomerId == from) {
            form.selectedCustomerId = to;
        }
    });
}

void InvoiceCreationCubit::remapSupplier(qint64 from, qint64 to)
{
    bool found = false;
    for (db::Supplier &supplier : m_suppliers) {
        if (supplier.id == from) {
            supplier.id = to;
            found = true;
        }
    }
    if (!found) {
        return;
    }
    update([&](InvoiceCreationDataLoaded &form) {
        form.suppliers = m_suppliers;
        if (form.selectedSupplierId == from) {
            form.selectedSupplierId = to;
        }
    });
}

} // namespace korvo
