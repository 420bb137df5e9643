#include "features/invoices/data/services/invoice_service.h"

#include "core/errors/korvo_exception.h"
#include "core/errors/user_facing_exception.h"
#include "core/events/app_events.h"
#include "core/formatting/currency_formatter.h"
#include "core/permissions/write_permissions.h"
#include "core/session/current_actor.h"
#include "core/settings/preference_store.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/utils/detached_task.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/logistics/branch_orders_dao.h"
#include "database/daos/sales/invoice_payments_dao.h"
#include "database/daos/sales/invoices_dao.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "features/invoices/data/services/cart_guarded_writes.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/invoice_arithmetic.h"
#include "features/invoices/data/services/invoice_effects.h"
#include "features/invoices/data/services/invoice_rows.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/data/services/purchase_selling_prices.h"

#include <QDebug>
#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace invoice_service_cpp {

using json = nlohmann::ordered_json;

struct StockKey {
    qint64 productId = 0;
    qint64 variationId = 0;
    bool operator==(const StockKey &) const = default;
};

} // namespace invoice_service_cpp
} // namespace

// ---- the create body

QString InvoiceCreateBody::toJsonText() const
{
    using namespace invoice_service_cpp;
    json body = json::object();
    body["id"] = id.toStdString();
    body["local_invoice_number"] = localInvoiceNumber.toStdString();
    body["user_id"] = invoice_rows::integerOrNull(userId);
    body["invoice_type"] = invoice_type::value(type).toStdString();
    body["customer_id"] = invoice_rows::integerOrNull(customerId);
    body["supplier_id"] = invoice_rows::integerOrNull(supplierId);
    body["vault_id"] = invoice_rows::integerOrNull(vaultId);
    body["payment_type"] = payment_method::value(paymentMethod).toStdString();
    body["invoice_date"] = invoice_rows::wireDate(invoiceDate);
    body["total_amount"] = totalAmount;
    body["discount"] = discount;
    body["discount_type"] = invoice_discount::value(discountType).toStdString();
    body["discount_value"] = discountValue;
    if (loyalty.pointsRedeemed > 0) {
        body["loyalty_points_redeemed"] = loyalty.pointsRedeemed;
    }
    if (loyalty.discount > 0) {
        body["loyalty_discount"] = loyalty.discount;
    }
    body["tax"] = tax;
    body["net_total"] = netTotal;
    body["status"] = "confirmed";
    body["note"] = invoice_rows::textOrNull(note);
    body["total_profit"] = totalProfit;
    body["due_amount"] = dueAmount;
    body["paid_amount"] = paidAmount;
    body["previous_balance"] = previousBalance;
    body["current_balance"] = currentBalance;
    body["shift_id"] = invoice_rows::integerOrNull(shiftId);
    body["related_invoice_id"] = invoice_rows::textOrNull(relatedInvoiceId);
    if (branchOrderId) {
        body["branch_order_id"] = branchOrderId->toStdString();
    }
    if (fx.currency) {
        body["currency"] = fx.currency->toStdString();
        body["exchange_rate"] = fx.rate;
    }
    if (!payments.empty()) {
        json list = json::array();
        for (const InvoicePaymentLine &payment : payments) {
            list.push_back(json::parse(payment.toJsonText().toStdString()));
        }
        body["payments"] = std::move(list);
    }
    json items = json::array();
    for (const Item &item : this->items) {
        items.push_back(invoice_rows::itemJson(item));
    }
    body["items"] = std::move(items);
    return QString::fromStdString(body.dump());
}

// ---- settings

InvoiceSaveSettings InvoiceSaveSettings::read(const PreferenceStore &store)
{
    InvoiceSaveSettings settings;
    settings.costing = costing::CostingSettings::read(store);
    settings.negativeSalesAllowed = store.getBool(QStringLiteral("allow_negative_sales")).value_or(false);
    return settings;
}

// ---- checks

void InvoiceService::assertNetNotNegative(
    double discountTotal, double totalAmount, double tax, double netTotal)
{
    if (netTotal >= -0.001) {
        return;
    }
    throw UserFacingException(QStringLiteral("invoice_discount_exceeds_total"),
        { invoice_discount::formatValue(discountTotal), invoice_discount::formatValue(totalAmount + tax) });
}

void InvoiceService::assertPaidHasVault(InvoiceTypeModel type, const std::optional<PaymentLines> &lines,
    std::optional<qint64> vaultId, double paid)
{
    if (type == InvoiceTypeModel::Offer || vaultId || (lines && !lines->empty())) {
        return;
    }
    if (paid > 0.005 || std::isnan(paid)) {
        throw UserFacingException(QStringLiteral("invoice_paid_needs_vault"));
    }
}

VaultFx InvoiceService::fxOrExplain(const std::function<VaultFx()> &read)
{
    try {
        return read();
    } catch (const std::logic_error &error) {
        const QString message = QString::fromUtf8(error.what());
        throw UserFacingException(
            QStringLiteral("multi_currency.vault_no_rate"), { message.mid(message.lastIndexOf(u':') + 1) });
    }
}

void InvoiceService::assertNotBelowCost(
    InvoiceTypeModel type, const std::vector<CartItemModel> &lines, double rate) const
{
    if (!SellBelowCostGuard::isEnforced(*m_in.registry)) {
        return;
    }
    for (const CartItemModel &line : lines) {
        if (!line.product) {
            continue;
        }
        const double cost = line.variation && line.variation->purchasePrice ? *line.variation->purchasePrice
                                                                            : line.product->purchasePrice;
        if (SellBelowCostGuard::blocks(
                type, line.conversionFactor.orOne(), cost, line.unitPrice * rate, *m_in.registry)) {
            const QString name = line.displayName().trimmed();
            throw SellBelowCostGuard::refusal(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
        }
    }
}

void InvoiceService::assertStockAvailable(db::AppDatabase &db, InvoiceTypeModel type,
    const std::vector<CartItemModel> &lines, bool negativeAllowed,
    const std::optional<QString> &editingInvoiceId)
{
    using invoice_service_cpp::StockKey;
    if (type != InvoiceTypeModel::Sale && type != InvoiceTypeModel::ReturnPurchase) {
        return;
    }
    if (type == InvoiceTypeModel::Sale && negativeAllowed) {
        return;
    }
    struct Wanted {
        StockKey key;
        double requested = 0;
        double old = 0;
        std::vector<std::optional<qint64>> warehouses;
        QString name;
    };
    std::vector<Wanted> wanted;
    const auto slotOf = [&](const StockKey &key) -> Wanted & {
        for (Wanted &w : wanted) {
            if (w.key == key) {
                return w;
            }
        }
        wanted.push_back({ key, 0, 0, {}, {} });
        return wanted.back();
    };
    std::vector<std::pair<StockKey, double>> oldQuantities;
    if (editingInvoiceId) {
        for (const db::InvoiceItem &row : db.invoiceItems().select(db.connection(),
                 QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { *editingInvoiceId })) {
            if (row.productId) {
                oldQuantities.emplace_back(StockKey { *row.productId, row.variationId },
                    row.quantity.value_or(0) * invoice_factors::storedFactorOf(db, row));
            }
        }
    }
    for (const CartItemModel &line : lines) {
        if (!line.product) {
            continue;
        }
        Wanted &w = slotOf({ line.product->id, line.variationIdOrZero() });
        w.requested += line.baseQuantity();
        if (std::find(w.warehouses.begin(), w.warehouses.end(), line.warehouseId) == w.warehouses.end()) {
            w.warehouses.push_back(line.warehouseId);
        }
        if (w.name.isNull()) {
            w.name = line.name.value_or(line.product->name.value_or(QString()));
            if (line.variation && !line.variation->name.isEmpty()) {
                w.name += QStringLiteral(" — ") + line.variation->name;
            }
        }
    }
    for (Wanted &w : wanted) {
        // Lines spread over several warehouses count against the stock of all of them.
        double available = cart_stock::available(db, w.key.productId, w.key.variationId,
            w.warehouses.size() == 1 ? w.warehouses.front() : std::nullopt);
        for (const auto &[key, quantity] : oldQuantities) {
            if (key == w.key) {
                available += quantity;
            }
        }
        if (w.requested > available + 1e-9) {
            throw UserFacingException(QStringLiteral("requested_quantity_exceeds_available_stock"),
                { w.name + QStringLiteral(": ") + quantity_formatter::formatQuantity(w.requested),
                    quantity_formatter::formatQuantity(available) });
        }
    }
}

void InvoiceService::assertReturnWithinOriginal(db::AppDatabase &db, InvoiceTypeModel type,
    const std::vector<CartItemModel> &lines, const QString &relatedInvoiceId,
    const std::optional<QString> &excludeInvoiceId)
{
    const auto baseQuantitiesOf = [&db](const QString &invoiceId) {
        QHash<qint64, double> totals;
        for (const db::InvoiceItem &row : db.invoiceItems().select(
                 db.connection(), QStringLiteral("WHERE invoice_id = ?"), { invoiceId })) {
            if (row.productId) {
                totals[*row.productId] += row.quantity.value_or(0) * invoice_factors::storedFactorOf(db, row);
            }
        }
        return totals;
    };
    const QHash<qint64, double> sold = baseQuantitiesOf(relatedInvoiceId);
    QHash<qint64, double> returned;
    for (const db::Invoice &earlier : db.invoices().select(db.connection(),
             QStringLiteral("WHERE related_invoice_id = ? AND invoice_type = ? AND "
                            "(status IS NULL OR status <> 'cancelled')"),
             { relatedInvoiceId, invoice_type::value(type) })) {
        if (earlier.id == excludeInvoiceId) {
            continue;
        }
        const QHash<qint64, double> quantities = baseQuantitiesOf(earlier.id);
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
            returned[it.key()] += it.value();
        }
    }
    // The lines of one product are added together, in base units, so a return split over
    // several lines cannot exceed what was sold.
    QHash<qint64, double> requested;
    for (const CartItemModel &line : lines) {
        if (!line.product) {
            continue;
        }
        const qint64 product = line.product->id;
        requested[product] += line.baseQuantity();
        if (requested.value(product) + returned.value(product) > sold.value(product) + 1e-9) {
            const double left = std::max(0.0, sold.value(product) - returned.value(product));
            throw UserFacingException(QStringLiteral("return_exceeds_original_invoice"),
                { line.displayName(), quantity_formatter::formatQuantity(left) });
        }
    }
}

// ---- the save

struct InvoiceService::Settled {
    SaveInvoiceRequest request;
    QDateTime date;
    double paid = 0;
    double due = 0;
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    std::optional<qint64> vaultId;
    std::optional<PaymentLines> tenderLines;
    bool owes = false;
};

struct InvoiceService::Prepared {
    Settled s;
    InvoiceSaveSettings settings;
    costing::CostingEnvironment environment;
    VaultFx fx;
    std::optional<db::Invoice> related;
    PaymentLines storedLines;
    std::optional<qint64> userId;
    std::optional<qint64> actor;
    std::optional<qint64> shiftId;
    std::optional<qint64> customerId;
    std::optional<qint64> supplierId;
    bool negativeAllowed = false;
    QDateTime writtenAt;
};

struct InvoiceService::Stored {
    QString id;
    qint64 outboxId = 0;
    QSet<qint64> touchedCustomers;
};

InvoiceService::InvoiceService(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QDateTime InvoiceService::now() const
{
    return m_in.clock ? m_in.clock() : QDateTime::currentDateTime();
}

bool InvoiceService::negativeStockAllowed(const InvoiceSaveSettings &settings) const
{
    try {
        if (m_in.vanGuard) {
            if (const auto vanRule = m_in.vanGuard->negativeStockAllowed()) {
                return *vanRule;
            }
        }
        return settings.negativeSalesAllowed;
    } catch (...) {
        return false;
    }
}

costing::CostingEnvironment InvoiceService::writeEnvironment() const
{
    return invoice_rows::writeEnvironment(m_in.costing, m_in.store);
}

InvoiceSaveSettings InvoiceService::saveSettings() const
{
    return m_in.store ? InvoiceSaveSettings::read(*m_in.store) : InvoiceSaveSettings {};
}

MultiCurrency InvoiceService::multiCurrencyOf(const InvoiceSaveSettings &settings) const
{
    return m_in.multiCurrency ? m_in.multiCurrency() : settings.multiCurrency;
}

void InvoiceService::requireDateRight(const QDateTime &date, WriteAction action) const
{
    if (date.isValid() && date.toLocalTime().date() != now().date()
        && !WritePermissions::holds(QStringLiteral("invoices.change_date"), *m_in.registry)) {
        throw WriteNotPermittedException(action);
    }
}

QCoro::Task<QString> InvoiceService::saveInvoiceAsConfirmed(SaveInvoiceRequest request)
{
    auto settling = settle(std::move(request));
    Settled settled = co_await std::move(settling);
    auto preparing = prepare(std::move(settled), false);
    const Prepared p = co_await std::move(preparing);
    db::AppDatabase &db = *m_in.database;
    auto writing = db.transaction([&](db::Connection &c) { return writeNew(db, c, p); });
    const Stored stored = co_await std::move(writing);
    auto after = afterSave(p, stored, false);
    co_await std::move(after);
    co_return stored.id;
}

QCoro::Task<QString> InvoiceService::convertQuotationToInvoice(
    QString quotationId, SaveInvoiceRequest request)
{
    request.relatedInvoiceId = quotationId;
    request.branchOrderId.reset();
    auto settling = settle(std::move(request));
    Settled settled = co_await std::move(settling);
    // The new sale is paid in its own vault's currency, whatever the quotation was priced in.
    auto preparing = prepare(std::move(settled), true);
    const Prepared p = co_await std::move(preparing);
    db::AppDatabase &db = *m_in.database;
    auto writing = db.transaction([&](db::Connection &c) {
        const std::optional<db::Invoice> quotation = db.invoicesDao().getById(quotationId);
        const bool madeBefore
            = !c.select(QStringLiteral("SELECT 1 FROM invoices WHERE related_invoice_id = ? "
                                       "AND (status IS NULL OR status <> 'cancelled') LIMIT 1"),
                    { quotationId })
                   .empty();
        if ((quotation && quotation->status == QStringLiteral("converted")) || madeBefore) {
            throw UserFacingException(QStringLiteral("quotation_already_converted"));
        }
        db::InvoicesCompanion change;
        change.status = QStringLiteral("converted");
        change.updatedAt = std::optional<QDateTime>(p.writtenAt);
        db.invoices().update(c, change, QStringLiteral("id = ?"), { quotationId });
        return writeNew(db, c, p);
    });
    const Stored stored = co_await std::move(writing);
    auto after = afterSave(p, stored, true);
    co_await std::move(after);
    co_return stored.id;
}

QCoro::Task<InvoiceService::Settled> InvoiceService::settle(SaveInvoiceRequest request)
{
    const InvoiceTypeModel type = request.invoiceType;
    assertNetNotNegative(
        request.discount + request.loyaltyDiscount, request.totalAmount, request.tax, request.netTotal);
    WritePermissions::require(WriteAction::invoiceCreate, type, *m_in.registry);
    requireDateRight(request.invoiceDate, WriteAction::invoiceCreate);

    db::AppDatabase &db = *m_in.database;
    auto factoring = db.run(
        [&db, lines = request.lines](db::Connection &) { return invoice_factors::withFactors(db, lines); });
    request.lines = co_await std::move(factoring);

    if (m_in.writeGuard) {
        m_in.writeGuard();
    }

    Settled settled;
    settled.paid = request.paidAmount;
    settled.method = request.paymentMethod;
    settled.vaultId = request.vaultId;
    if (const auto header = invoice_payment_lines::headerOf(request.paymentLines, request.netTotal)) {
        settled.paid = header->paid;
        settled.method = header->method;
        settled.vaultId = header->vaultId;
    }
    settled.owes = invoice_due_rule::owes(type, settled.paid, request.netTotal);
    settled.tenderLines = invoice_payment_lines::forTender(
        request.paymentLines, settled.method, settled.owes, settled.vaultId, settled.paid);
    settled.method = invoice_due_rule::methodFor(
        type, settled.method, request.customerId, request.supplierId, settled.paid, request.netTotal);

    settled.date = request.invoiceDate;
    if (m_in.vanGuard) {
        std::vector<std::optional<qint64>> warehouses;
        for (const CartItemModel &line : request.lines) {
            if (line.product) {
                warehouses.push_back(line.warehouseId);
            }
        }
        auto admit = m_in.vanGuard->admitNewInvoice(
            settled.date, warehouses, payment_method::value(settled.method), type, settled.vaultId);
        if (const auto admitted = co_await std::move(admit)) {
            settled.date = *admitted;
        }
    }
    assertPaidHasVault(type, settled.tenderLines, settled.vaultId, settled.paid);
    settled.due = request.netTotal - settled.paid;
    settled.request = std::move(request);
    co_return settled;
}

QCoro::Task<InvoiceService::Prepared> InvoiceService::prepare(Settled settled, bool rateFromVault)
{
    db::AppDatabase &db = *m_in.database;
    Prepared p;
    p.s = std::move(settled);
    const Settled &s = p.s;
    const SaveInvoiceRequest &r = s.request;
    const InvoiceTypeModel type = r.invoiceType;
    p.settings = saveSettings();
    const MultiCurrency setup = multiCurrencyOf(p.settings);
    p.environment = writeEnvironment();

    // The document's rate: a return keeps the rate of what it returns, else the paying vault's.
    struct Rates {
        VaultFx document;
        std::optional<VaultFx> vault;
        std::optional<db::Invoice> related;
        std::vector<VaultFx> tender;
    };
    p.storedLines = invoice_payment_lines::stored(s.tenderLines, s.owes, s.paid);
    auto reading = db.run([&db, setup, &r, &s, &p, rateFromVault](db::Connection &) {
        Rates rates;
        if (r.relatedInvoiceId) {
            rates.related = db.invoicesDao().getById(*r.relatedInvoiceId);
        }
        if (rates.related && !rateFromVault) {
            rates.document = VaultFx::stored(rates.related->currency, rates.related->exchangeRate);
        } else {
            rates.document = fxOrExplain([&] { return VaultFx::ofId(db, setup, s.vaultId); });
        }
        if (r.relatedInvoiceId && s.vaultId && !rateFromVault) {
            rates.vault = fxOrExplain([&] { return VaultFx::ofId(db, setup, s.vaultId); });
        }
        QList<qint64> seen;
        for (const InvoicePaymentLine &line : p.storedLines) {
            if (!seen.contains(line.vaultId)) {
                seen.append(line.vaultId);
                rates.tender.push_back(fxOrExplain([&] { return VaultFx::ofId(db, setup, line.vaultId); }));
            }
        }
        return rates;
    });
    const Rates rates = co_await std::move(reading);
    p.fx = rates.document;
    p.related = rates.related;
    if (rates.vault && rates.vault->currency != p.fx.currency) {
        throw UserFacingException(QStringLiteral("multi_currency.return_vault_currency"));
    }
    for (const VaultFx &tender : rates.tender) {
        if (tender.currency != p.fx.currency) {
            throw UserFacingException(QStringLiteral("split_payment.vault_currency"));
        }
    }
    assertNotBelowCost(type, r.lines, p.fx.rate);

    if (m_in.store) {
        p.userId = m_in.store->getInt64(QStringLiteral("loggedInUserId"));
    }
    if (m_in.shifts && p.userId) {
        try {
            auto lookup = m_in.shifts->currentOpenShift(*p.userId);
            p.shiftId = co_await std::move(lookup);
        } catch (const std::exception &error) {
            qDebug() << "InvoiceService: open shift unreadable:" << error.what();
        }
    }

    // Parties: one the device no longer holds refuses the save, a promoted one is followed.
    sync::PartyRefGuard parties(db);
    std::optional<qint64> branchCustomer;
    if (r.branchOrderId) {
        auto order = db.run(
            [&db, id = *r.branchOrderId](db::Connection &) { return db.branchOrdersDao().byId(id); });
        if (const auto row = co_await std::move(order)) {
            branchCustomer = row->customerId;
        }
    }
    const std::optional<db::Invoice> related = rates.related;
    auto customerTask = parties.resolve(QStringLiteral("customer"), r.customerId,
        [&parties, related, branchCustomer]() -> QCoro::Task<std::optional<qint64>> {
            auto accepted = parties.acceptedPartyOf(related, QStringLiteral("customer"));
            const std::optional<qint64> party = co_await std::move(accepted);
            co_return party ? party : branchCustomer;
        });
    p.customerId = co_await std::move(customerTask);
    auto supplierTask = parties.resolve(QStringLiteral("supplier"), r.supplierId,
        [&parties, related]() -> QCoro::Task<std::optional<qint64>> {
            auto accepted = parties.acceptedPartyOf(related, QStringLiteral("supplier"));
            co_return co_await std::move(accepted);
        });
    p.supplierId = co_await std::move(supplierTask);

    p.negativeAllowed = negativeStockAllowed(p.settings);
    p.actor = m_in.registry ? current_actor::attributableActorId(p.userId, *m_in.registry) : p.userId;
    p.writtenAt = now();
    co_return p;
}

InvoiceService::Stored InvoiceService::writeNew(
    db::AppDatabase &db, db::Connection &c, const Prepared &p) const
{
    const Settled &s = p.s;
    const SaveInvoiceRequest &r = s.request;
    const InvoiceTypeModel type = r.invoiceType;
    const VaultFx &fx = p.fx;
    // Stock and what is still returnable are checked again under the write.
    assertStockAvailable(db, type, r.lines, p.negativeAllowed);
    if ((type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase)
        && r.relatedInvoiceId) {
        assertReturnWithinOriginal(db, type, r.lines, *r.relatedInvoiceId);
    }
    Stored stored;
    stored.id = uuid_generator::generateUuidV4();
    if (r.branchOrderId
        && db.branchOrdersDao().markCompleted(*r.branchOrderId, p.writtenAt, stored.id) == 0) {
        throw UserFacingException(QStringLiteral("branch_orders.not_accepted"));
    }
    const std::vector<CartItemModel> lines = applyCosting(db, p.settings.costing, p.environment, r.lines,
        { .type = type,
            .invoiceId = stored.id,
            .relatedInvoiceId = r.relatedInvoiceId,
            .invoiceDiscount = r.discount,
            .rate = fx.rate,
            .tax = r.tax });
    LoyaltyValues loyalty;
    if (m_in.loyalty) {
        loyalty = m_in.loyalty->of({ p.customerId, type, &lines, r.loyaltyPointsRedeemed, r.relatedInvoiceId,
            r.loyaltyDiscount, fx.rate, r.netTotal });
    }
    const double totalProfit
        = ProfitCalculator::calculateTotalProfit(lines, type, r.discount + loyalty.discount, fx.rate);
    const double discountValue = r.discountValue.value_or(r.discount);
    // The party's own balance under this write, never a figure the form loaded earlier.
    BalanceService balances(db);
    const auto partyBalance
        = [&] { return balances.partyBalance(type, p.customerId, p.supplierId).value_or(0); };
    const double previousBalance = partyBalance();

    db::InvoicesCompanion invoice;
    invoice.id = stored.id;
    invoice.userId = p.userId;
    invoice.localInvoiceNumber = r.localInvoiceNumber;
    invoice.invoiceType = invoice_type::value(type);
    invoice.currency = fx.currency;
    invoice.exchangeRate = fx.currency ? std::optional<double>(fx.rate) : std::nullopt;
    invoice.customerId = p.customerId;
    invoice.supplierId = p.supplierId;
    invoice.vaultId = s.vaultId;
    invoice.invoiceDate = std::optional<QDateTime>(s.date);
    invoice.totalAmount = std::optional<double>(r.totalAmount);
    invoice.discount = std::optional<double>(r.discount);
    invoice.discountType = invoice_discount::value(r.discountType);
    invoice.discountValue = std::optional<double>(discountValue);
    invoice.loyaltyPointsEarned = std::optional<qint64>(loyalty.pointsEarned);
    invoice.loyaltyPointsRedeemed = std::optional<qint64>(loyalty.pointsRedeemed);
    invoice.loyaltyDiscount = std::optional<double>(loyalty.discount);
    invoice.tax = std::optional<double>(r.tax);
    invoice.netTotal = std::optional<double>(r.netTotal);
    invoice.paymentType = payment_method::value(s.method);
    invoice.paidAmount = std::optional<double>(s.paid);
    invoice.dueAmount = std::optional<double>(s.due);
    invoice.status = QStringLiteral("confirmed");
    invoice.totalProfit = std::optional<double>(totalProfit);
    invoice.note = r.note;
    invoice.relatedInvoiceId = r.relatedInvoiceId;
    invoice.createdAt = std::optional<QDateTime>(p.writtenAt);
    invoice.updatedAt = std::optional<QDateTime>(p.writtenAt);
    invoice.previousBalance = std::optional<double>(previousBalance);
    invoice.currentBalance = std::optional<double>(previousBalance);
    invoice.shiftId = p.shiftId;
    db.invoicesDao().insert(invoice);

    if (!p.storedLines.empty()) {
        db.invoicePaymentsDao().replaceForInvoice(
            stored.id, invoice_payment_lines::companions(stored.id, p.storedLines));
    }

    InvoiceCreateBody body;
    body.items = invoice_rows::insertItems(db, c, stored.id, type, lines, r.tax, fx.rate, p.writtenAt);

    InventoryService(db, p.environment).updateInventory(type, lines);
    AddonStockService(db).applyForCart(type, lines);
    VaultService vaults(db);
    if (!p.storedLines.empty()) {
        vaults.applyTender(type, p.storedLines);
    } else if (s.vaultId && (s.method != InvoicePaymentMethod::Deferred || s.paid > 0)) {
        vaults.applyVaultBalance(s.vaultId, type, s.paid);
    }
    if (s.method == InvoicePaymentMethod::Deferred) {
        balances.updateCustomerSupplierBalance(type, p.customerId, p.supplierId, fx.toBase(s.due));
    }
    stored.touchedCustomers = balances.touchedCustomers();
    const double currentBalance = partyBalance();
    if (currentBalance != previousBalance) {
        db::InvoicesCompanion after;
        after.currentBalance = std::optional<double>(currentBalance);
        db.invoices().update(c, after, QStringLiteral("id = ?"), { stored.id });
    }

    body.id = stored.id;
    body.localInvoiceNumber = r.localInvoiceNumber;
    body.userId = p.actor;
    body.type = type;
    body.customerId = p.customerId;
    body.supplierId = p.supplierId;
    body.vaultId = s.vaultId;
    body.paymentMethod = s.method;
    body.invoiceDate = s.date;
    body.totalAmount = r.totalAmount;
    body.discount = r.discount;
    body.discountType = r.discountType;
    body.discountValue = discountValue;
    body.loyalty = loyalty;
    body.tax = r.tax;
    body.netTotal = r.netTotal;
    body.note = r.note;
    body.totalProfit = totalProfit;
    body.dueAmount = s.due;
    body.paidAmount = s.paid;
    body.previousBalance = previousBalance;
    body.currentBalance = currentBalance;
    body.shiftId = p.shiftId;
    body.relatedInvoiceId = r.relatedInvoiceId;
    body.branchOrderId = r.branchOrderId;
    body.fx = fx;
    body.payments = p.storedLines;
    stored.outboxId = db.syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
        QStringLiteral("POST"), stored.id, QStringLiteral("create"), body.toJsonText());
    return stored;
}

QCoro::Task<void> InvoiceService::afterSave(const Prepared &p, const Stored &stored, bool converted)
{
    const SaveInvoiceRequest &r = p.s.request;
    // A write sent at once: a refusal has undone it and is the save's answer.
    if (m_in.outbox) {
        auto sending = m_in.outbox->finishEnqueue(stored.outboxId);
        co_await std::move(sending);
    }

    // The invoice is stored: what follows never fails the save.
    if (m_in.numbers) {
        try {
            auto marking = m_in.numbers->markUsed(r.localInvoiceNumber);
            co_await std::move(marking);
        } catch (const std::exception &error) {
            qDebug() << "InvoiceService: local number not marked used:" << error.what();
        }
    }
    if (m_in.startDrain) {
        try {
            m_in.startDrain();
        } catch (const std::exception &error) {
            qDebug() << "InvoiceService: drain not started:" << error.what();
        }
    }
    // A converted quotation keeps the prices it was quoted at: nothing is remembered.
    if (!converted) {
        auto pricing = writePricesBack(stored.id, r.invoiceType, r.customerId, p.s.date, r.lines);
        co_await std::move(pricing);
    }
    if (m_in.debtAlerts) {
        for (const qint64 customer : stored.touchedCustomers) {
            startDetached(
                m_in.debtAlerts->refreshCustomerDebt(customer), QStringLiteral("InvoiceService: debt alert"));
        }
    }
    if (m_in.events) {
        try {
            if (converted) {
                m_in.events->emit(std::make_shared<events::QuotationConverted>());
            }
            m_in.events->emit(std::make_shared<events::InvoiceSaved>(invoice_type::value(r.invoiceType),
                stored.id, p.customerId, r.localInvoiceNumber, r.netTotal));
        } catch (const std::exception &error) {
            qDebug() << "InvoiceService: save not announced:" << error.what();
        }
    }
}

QCoro::Task<void> InvoiceService::writePricesBack(QString invoiceId, InvoiceTypeModel type,
    std::optional<qint64> customerId, QDateTime date, std::vector<CartItemModel> lines)
{
    if (m_in.lastPrices && customerId && m_in.lastPrices->appliesTo(type)) {
        try {
            // The stored row has the party as resolved and the rate the invoice was saved at.
            db::AppDatabase &db = *m_in.database;
            auto reading
                = db.run([&db, invoiceId](db::Connection &) { return db.invoicesDao().getById(invoiceId); });
            const std::optional<db::Invoice> row = co_await std::move(reading);
            auto recording = m_in.lastPrices->record(row ? row->currency : std::nullopt,
                row && row->customerId ? *row->customerId : *customerId,
                row ? row->exchangeRate : std::nullopt, date, invoiceId, type, lines);
            co_await std::move(recording);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("InvoiceService: customer last price not recorded: ")
                    + describeFailure(std::current_exception());
        }
    }
    if (m_in.sellingPrices) {
        try {
            auto applying = m_in.sellingPrices->apply(type, std::move(lines));
            co_await std::move(applying);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("InvoiceService: selling prices not written: ")
                    + describeFailure(std::current_exception());
        }
    }
}

} // namespace korvo
