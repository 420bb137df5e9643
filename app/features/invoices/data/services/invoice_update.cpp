#include "core/costing/costing_engine.h"
#include "core/costing/purchase_rebook.h"
#include "core/costing/uncovered_sales.h"
#include "core/errors/user_facing_exception.h"
#include "core/permissions/write_permissions.h"
#include "core/session/current_actor.h"
#include "core/settings/preference_store.h"
#include "core/sync/balance_holds.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/catalog/product_variations_dao.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/catalog/units_dao.h"
#include "database/daos/sales/invoice_payments_dao.h"
#include "database/daos/sales/invoices_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "features/invoices/data/services/invoice_arithmetic.h"
#include "features/invoices/data/services/invoice_effects.h"
#include "features/invoices/data/services/invoice_rows.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_status_service.h"

#include <QDebug>
#include <stdexcept>

namespace korvo {

namespace {
namespace invoice_update_cpp {

using json = nlohmann::ordered_json;

PaymentLines paymentLinesOf(db::AppDatabase &db, const QString &invoiceId)
{
    PaymentLines lines;
    for (const db::InvoicePayment &row : db.invoicePaymentsDao().forInvoice(invoiceId)) {
        lines.push_back(InvoicePaymentLine::fromRow(row));
    }
    return lines;
}

bool collectedSince(db::AppDatabase &db, const QString &invoiceId)
{
    return !db.connection()
                .select(QStringLiteral("SELECT 1 FROM receipts WHERE invoice_id = ? LIMIT 1"), { invoiceId })
                .empty();
}

// What the invoice's own payment put into its vault when it was saved.
double vaultPaidOf(const db::Invoice &row)
{
    if (row.paidAmount) {
        return *row.paidAmount;
    }
    return row.paymentType == QStringLiteral("deferred") ? 0 : row.netTotal.value_or(0);
}

// The part of a payment the invoice moved itself; receipts moved the vault for the rest.
double ownPaid(double paid, double settled)
{
    return paid > settled ? VaultFx::round(paid - settled) : 0;
}

InvoiceTypeModel typeOf(const db::Invoice &row)
{
    return invoice_type::fromString(row.invoiceType.value_or(QStringLiteral("sale")));
}

void refuseTypeChange(const db::Invoice &row, InvoiceTypeModel type)
{
    // A type change would turn every stored effect around; the document is made anew instead.
    if (typeOf(row) != type) {
        throw UserFacingException(QStringLiteral("invoice_type_cannot_change"));
    }
}

// A return keeps the rate of what it returns; an unchanged vault keeps the rate stored.
VaultFx rateOf(
    db::AppDatabase &db, const MultiCurrency &setup, const db::Invoice &row, std::optional<qint64> vaultId)
{
    return InvoiceService::fxOrExplain([&]() -> VaultFx {
        if (row.relatedInvoiceId) {
            if (const auto related = db.invoicesDao().getById(*row.relatedInvoiceId)) {
                return VaultFx::stored(related->currency, related->exchangeRate);
            }
        }
        if (!vaultId) {
            return {};
        }
        const std::optional<double> keep = row.vaultId == vaultId ? row.exchangeRate : std::nullopt;
        return VaultFx::ofId(db, setup, vaultId, keep);
    });
}

void assertTenderCurrency(
    db::AppDatabase &db, const MultiCurrency &setup, const PaymentLines &lines, const VaultFx &fx)
{
    QList<qint64> seen;
    for (const InvoicePaymentLine &line : lines) {
        if (seen.contains(line.vaultId)) {
            continue;
        }
        seen.append(line.vaultId);
        const VaultFx tender
            = InvoiceService::fxOrExplain([&] { return VaultFx::ofId(db, setup, line.vaultId); });
        if (tender.currency != fx.currency) {
            throw UserFacingException(QStringLiteral("split_payment.vault_currency"));
        }
    }
}

} // namespace invoice_update_cpp
} // namespace

std::vector<CartItemModel> InvoiceService::storedLinesOf(db::AppDatabase &db, const QString &invoiceId)
{
    const std::optional<db::Invoice> invoice = db.invoicesDao().getById(invoiceId);
    const InvoiceTypeModel type = invoice ? invoice_update_cpp::typeOf(*invoice) : InvoiceTypeModel::Sale;
    std::vector<CartItemModel> lines;
    for (const db::InvoiceItem &row : db.invoiceItems().select(
             db.connection(), QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { invoiceId })) {
        if (!row.productId) {
            continue;
        }
        const std::optional<db::Product> product = db.productsDao().getById(*row.productId);
        if (!product) {
            continue;
        }
        CartItemModel line;
        line.product = product;
        if (row.unitId && *row.unitId > 0) {
            line.unit = db.unitsDao().getById(*row.unitId);
            if (!line.unit) {
                // A unit deleted since still weighs what the row says.
                db::Unit unit;
                unit.id = *row.unitId;
                line.unit = unit;
            }
        }
        if (row.variationId != 0) {
            line.variation = db.productVariationsDao().getById(row.variationId);
        }
        line.quantity = row.quantity.value_or(0);
        line.unitPrice = row.unitPrice.value_or(0);
        line.totalPrice = row.total.value_or(0);
        line.actualCostPrice = row.actualCostPrice.value_or(0);
        line.invoiceType = type;
        line.warehouseId = row.warehouseId ? row.warehouseId : product->warehouseId.value_or(1);
        line.addons = CartAddon::decodeList(row.addons);
        line.note = row.note;
        if (row.conversionFactor && *row.conversionFactor > 0) {
            line.conversionFactor = *row.conversionFactor;
        } else if (line.unit) {
            line.conversionFactor = invoice_factors::storedFactorOf(db, row);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

QCoro::Task<std::optional<db::Invoice>> InvoiceService::getInvoiceById(QString invoiceId)
{
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, invoiceId](db::Connection &) { return db.invoicesDao().getById(invoiceId); });
    co_return co_await std::move(reading);
}

QCoro::Task<InvoicePaidPart> InvoiceService::paidPartOf(QString invoiceId)
{
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, invoiceId](db::Connection &) {
        InvoicePaidPart part;
        const PaymentLines lines = invoice_update_cpp::paymentLinesOf(db, invoiceId);
        if (lines.size() == 1) {
            part.paidBy = lines.front().method;
        }
        part.collectedSince = invoice_update_cpp::collectedSince(db, invoiceId);
        return part;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> InvoiceService::updateInvoiceAsConfirmed(UpdateInvoiceRequest r)
{
    using namespace invoice_update_cpp;
    const InvoiceTypeModel type = r.invoiceType;
    const QString id = r.invoiceId;
    WritePermissions::require(WriteAction::invoiceUpdate, type, *m_in.registry);
    assertNetNotNegative(r.discount + r.loyaltyDiscount, r.totalAmount, r.tax, r.netTotal);

    db::AppDatabase &db = *m_in.database;
    auto factoring = db.run(
        [&db, lines = r.lines](db::Connection &) { return invoice_factors::withFactors(db, lines); });
    r.lines = co_await std::move(factoring);

    if (m_in.writeGuard) {
        m_in.writeGuard();
    }

    struct Before {
        std::optional<db::Invoice> row;
        PaymentLines lines;
        bool collected = false;
        double settled = 0;
    };
    auto reading = db.run([&db, id](db::Connection &) {
        Before before;
        before.row = db.invoicesDao().getById(id);
        before.lines = paymentLinesOf(db, id);
        before.collected = collectedSince(db, id);
        if (before.row && before.collected) {
            before.settled = settledLater(db, *before.row);
        }
        return before;
    });
    const Before before = co_await std::move(reading);
    if (before.row) {
        refuseTypeChange(*before.row, type);
        // Keeping the stored day needs no right; moving the invoice to another day does.
        const bool sameDay = before.row->invoiceDate && r.invoiceDate.isValid()
            && before.row->invoiceDate->toLocalTime().date() == r.invoiceDate.toLocalTime().date();
        if (!sameDay) {
            requireDateRight(r.invoiceDate, WriteAction::invoiceUpdate);
        }
    }

    // Once a receipt was taken against the invoice its tender cannot change.
    if (before.collected && before.lines.size() >= 2) {
        throw UserFacingException(QStringLiteral("split_payment.locked"));
    }
    if (before.collected && r.paymentLines && !r.paymentLines->empty()) {
        throw UserFacingException(QStringLiteral("split_payment.tender_locked"));
    }

    InvoicePaymentMethod method = r.paymentMethod;
    double paid = r.paidAmount;
    std::optional<qint64> vaultId = r.vaultId;
    if (const auto header = invoice_payment_lines::headerOf(r.paymentLines, r.netTotal)) {
        method = header->method;
        paid = header->paid;
        vaultId = header->vaultId;
    }
    std::optional<PaymentLines> paymentLines = r.paymentLines;
    bool keepServerLines = false;
    InvoicePaymentMethod spoken = method;
    if (!r.paymentLines) {
        const double settled = before.collected ? before.settled : 0;
        const std::optional<PaymentLines> standing
            = invoice_payment_lines::standing(before.lines, method, vaultId, paid - settled);
        const bool owes = invoice_due_rule::owes(type, paid, r.netTotal);
        if (!before.collected) {
            paymentLines = invoice_payment_lines::forTender(std::nullopt, method, owes, vaultId, paid);
            if (!paymentLines) {
                paymentLines = standing;
            }
        } else {
            paymentLines = standing;
        }
        keepServerLines = before.collected && standing.has_value();
        spoken = invoice_payment_lines::spokenMethod(
            paymentLines.value_or(PaymentLines {}), owes, paid, r.netTotal)
                     .value_or(method);
    }
    const InvoicePaymentMethod effective
        = invoice_due_rule::methodFor(type, spoken, r.customerId, r.supplierId, paid, r.netTotal);

    assertPaidHasVault(type, paymentLines, vaultId, paid);

    if (m_in.vanGuard && before.row) {
        std::vector<std::optional<qint64>> warehouses;
        for (const CartItemModel &line : r.lines) {
            if (line.product) {
                warehouses.push_back(line.warehouseId);
            }
        }
        auto admit = m_in.vanGuard->admitInvoiceEdit(before.row->invoiceDate.value_or(r.invoiceDate),
            warehouses, payment_method::value(effective), r.invoiceDate, vaultId, type, before.row->vaultId);
        if (const auto admitted = co_await std::move(admit)) {
            r.invoiceDate = *admitted;
        }
    }

    const InvoiceSaveSettings settings = saveSettings();
    const MultiCurrency setup = multiCurrencyOf(settings);
    const costing::CostingEnvironment environment = writeEnvironment();

    // The rate decides whether a price is below cost; the transaction reads it again.
    if (before.row) {
        auto rating = db.run([&db, setup, row = *before.row, vaultId](
                                 db::Connection &) { return rateOf(db, setup, row, vaultId); });
        const VaultFx fx = co_await std::move(rating);
        assertNotBelowCost(type, r.lines, fx.rate);
    }

    // Parties: one the device no longer holds refuses the edit unless the server already holds it
    // for this invoice; a promoted one is followed.
    sync::PartyRefGuard parties(db);
    const std::optional<db::Invoice> storedRow = before.row;
    auto customerTask = parties.resolve(QStringLiteral("customer"), r.customerId,
        [&parties, storedRow]() { return parties.acceptedPartyOf(storedRow, QStringLiteral("customer")); });
    const std::optional<qint64> customerId = co_await std::move(customerTask);
    auto supplierTask = parties.resolve(QStringLiteral("supplier"), r.supplierId,
        [&parties, storedRow]() { return parties.acceptedPartyOf(storedRow, QStringLiteral("supplier")); });
    const std::optional<qint64> supplierId = co_await std::move(supplierTask);

    std::optional<qint64> userId = before.row ? before.row->userId : std::nullopt;
    if (!userId && m_in.store) {
        userId = m_in.store->getInt64(QStringLiteral("loggedInUserId"));
    }
    const std::optional<qint64> actor
        = m_in.registry ? current_actor::attributableActorId(userId, *m_in.registry) : userId;
    const bool negativeAllowed = negativeStockAllowed(settings);
    const double due = r.netTotal - paid;
    const bool sendPayments = !keepServerLines;
    const QDateTime writtenAt = now();

    struct Written {
        qint64 outboxId = 0;
        QSet<qint64> touchedCustomers;
    };
    auto writing = db.transaction([&](db::Connection &c) {
        const std::optional<db::Invoice> found = db.invoicesDao().getById(id);
        if (!found) {
            throw std::runtime_error("Invoice not found");
        }
        const db::Invoice &row = *found;
        refuseTypeChange(row, type);
        const InvoiceTypeModel storedType = typeOf(row);
        const bool confirmed = row.status == QStringLiteral("confirmed");
        const PaymentLines storedPayments = paymentLinesOf(db, id);
        const PaymentLines toStore = invoice_payment_lines::stored(
            paymentLines, invoice_due_rule::owes(type, paid, r.netTotal), paid);

        json partyPatch = json::object();
        partyPatch["customer_id"] = invoice_rows::integerOrNull(customerId);
        partyPatch["supplier_id"] = invoice_rows::integerOrNull(supplierId);
        db.syncDao().patchUnsentCreate(id, partyPatch);

        const VaultFx fx = rateOf(db, setup, row, vaultId);
        const double oldRate = row.exchangeRate.value_or(1);
        if (!toStore.empty()) {
            assertTenderCurrency(db, setup, toStore, fx);
        }

        // A draft took nothing: its lines neither give stock back nor count as returned.
        const std::vector<CartItemModel> oldLines
            = confirmed ? storedLinesOf(db, id) : std::vector<CartItemModel> {};
        assertStockAvailable(
            db, type, r.lines, negativeAllowed, confirmed ? std::optional<QString>(id) : std::nullopt);
        if ((type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase)
            && row.relatedInvoiceId) {
            assertReturnWithinOriginal(db, type, r.lines, *row.relatedInvoiceId, id);
        }

        std::vector<CartItemModel> lines = r.lines;
        if (storedType != InvoiceTypeModel::Offer) {
            const CostingCall call { .type = type,
                .invoiceId = id,
                .relatedInvoiceId = row.relatedInvoiceId,
                .invoiceDiscount = r.discount,
                .rate = fx.rate,
                .tax = r.tax,
                .covers = true };
            costing::PurchaseRebook rebook(db, environment);
            if (invoice_rows::makesCostLayers(type)) {
                std::vector<costing::PurchaseRebook::EditedLine> edited;
                for (const CartItemModel &line : lines) {
                    edited.push_back({ line.productId(), line.variationIdOrZero(), line.quantity,
                        line.conversionFactor.has() ? std::optional<double>(line.conversionFactor.orOne())
                                                    : std::nullopt });
                }
                rebook.assertCovers(id, edited);
            }
            if (invoice_rows::makesCostLayers(type) && confirmed
                && !costing::UncoveredSales(db, environment).drawnFrom(id).isEmpty()) {
                // Later sales drew from this document's layers: they move onto its new ones.
                CostingCall recost = call;
                recost.covers = false;
                lines = rebook.run(
                    id, [&] { return applyCosting(db, settings.costing, environment, r.lines, recost); });
            } else {
                costing::CostingEngine(db, environment).reverse(id);
                lines = applyCosting(db, settings.costing, environment, r.lines, call);
            }
        }

        LoyaltyValues loyalty { row.loyaltyPointsEarned.value_or(0), row.loyaltyPointsRedeemed.value_or(0),
            row.loyaltyDiscount.value_or(0) };
        if (m_in.loyalty) {
            InvoiceLoyaltyStamp::Input input { customerId, type, &lines,
                row.loyaltyPointsRedeemed.value_or(0), row.relatedInvoiceId, row.loyaltyDiscount.value_or(0),
                fx.rate, r.netTotal };
            input.excludeInvoiceId = id;
            loyalty = m_in.loyalty->of(input);
        }

        db::InvoicesCompanion change;
        change.userId = userId;
        change.localInvoiceNumber = r.localInvoiceNumber;
        change.invoiceType = invoice_type::value(type);
        change.currency = fx.currency;
        change.exchangeRate = fx.currency ? std::optional<double>(fx.rate) : std::nullopt;
        change.customerId = customerId;
        change.supplierId = supplierId;
        change.vaultId = vaultId;
        change.invoiceDate = std::optional<QDateTime>(r.invoiceDate);
        change.totalAmount = std::optional<double>(r.totalAmount);
        change.discount = std::optional<double>(r.discount);
        change.discountType = invoice_discount::value(r.discountType);
        change.discountValue = r.discountValue;
        change.loyaltyPointsEarned = std::optional<qint64>(loyalty.pointsEarned);
        change.loyaltyPointsRedeemed = std::optional<qint64>(loyalty.pointsRedeemed);
        change.loyaltyDiscount = std::optional<double>(loyalty.discount);
        change.tax = std::optional<double>(r.tax);
        change.netTotal = std::optional<double>(r.netTotal);
        change.paymentType = payment_method::value(effective);
        change.paidAmount = std::optional<double>(paid);
        change.dueAmount = std::optional<double>(due);
        change.status = QStringLiteral("confirmed");
        change.note = r.note;
        change.updatedAt = std::optional<QDateTime>(writtenAt);
        change.previousBalance = row.previousBalance;
        db.invoices().update(c, change, QStringLiteral("id = ?"), { id });

        c.execute(QStringLiteral("DELETE FROM invoice_items WHERE invoice_id = ?"), { id });
        const std::vector<InvoiceCreateBody::Item> items
            = invoice_rows::insertItems(db, c, id, type, lines, r.tax, fx.rate, writtenAt);

        InventoryService inventory(db, environment);
        AddonStockService addons(db);
        if (confirmed) {
            inventory.updateInventoryWithDifference(oldLines, lines, type);
            addons.applyForCart(storedType, oldLines, true);
        } else {
            inventory.updateInventory(type, lines);
        }
        addons.applyForCart(type, lines);

        const double settled = settledLater(db, row);
        VaultService vaults(db);
        const double newOwn = ownPaid(paid, settled);
        if (toStore.empty() && storedPayments.empty()) {
            if (confirmed && row.vaultId) {
                vaults.revertVaultBalance(row.vaultId, storedType, ownPaid(vaultPaidOf(row), settled));
            }
            if (newOwn > 0) {
                vaults.applyVaultBalance(vaultId, type, newOwn);
            }
        } else {
            if (confirmed) {
                if (!storedPayments.empty()) {
                    vaults.revertTender(storedType, storedPayments);
                } else if (row.vaultId) {
                    vaults.revertVaultBalance(row.vaultId, storedType, ownPaid(vaultPaidOf(row), settled));
                }
            }
            if (!toStore.empty()) {
                vaults.applyTender(type, toStore);
            } else if (newOwn > 0) {
                vaults.applyVaultBalance(vaultId, type, newOwn);
            }
            db.invoicePaymentsDao().replaceForInvoice(id, invoice_payment_lines::companions(id, toStore));
        }

        BalanceService balances(db);
        const bool wasDeferred = row.paymentType == QStringLiteral("deferred");
        if (confirmed && wasDeferred) {
            const double amount = row.dueAmount.value_or(row.netTotal.value_or(0));
            balances.revertCustomerSupplierBalance(
                storedType, row.customerId, row.supplierId, VaultFx::round(amount * oldRate));
        }
        if (effective == InvoicePaymentMethod::Deferred) {
            balances.updateCustomerSupplierBalance(type, customerId, supplierId, fx.toBase(due));
        }
        // The party's own balance under this write; never one the form loaded.
        const double balanceAfter = balances.partyBalance(type, customerId, supplierId).value_or(0);
        db::InvoicesCompanion after;
        after.currentBalance = std::optional<double>(balanceAfter);
        db.invoices().update(c, after, QStringLiteral("id = ?"), { id });
        const double totalProfit
            = ProfitCalculator::calculateTotalProfit(lines, type, r.discount + loyalty.discount, fx.rate);
        db.invoicesDao().updateProfitTotal(id, totalProfit);

        json body = json::object();
        body["user_id"] = invoice_rows::integerOrNull(actor);
        body["local_invoice_number"] = invoice_rows::textOrNull(r.localInvoiceNumber);
        body["invoice_type"] = invoice_type::value(type).toStdString();
        body["customer_id"] = invoice_rows::integerOrNull(customerId);
        body["supplier_id"] = invoice_rows::integerOrNull(supplierId);
        body["vault_id"] = invoice_rows::integerOrNull(vaultId);
        body["payment_type"] = payment_method::value(effective).toStdString();
        body["invoice_date"] = invoice_rows::wireDate(r.invoiceDate);
        body["total_amount"] = r.totalAmount;
        body["discount"] = r.discount;
        body["discount_type"] = invoice_discount::value(r.discountType).toStdString();
        body["discount_value"] = r.discountValue ? json(*r.discountValue) : json(nullptr);
        body["tax"] = r.tax;
        body["net_total"] = r.netTotal;
        body["status"] = "confirmed";
        body["note"] = invoice_rows::textOrNull(r.note);
        body["total_profit"] = totalProfit;
        body["due_amount"] = due;
        body["paid_amount"] = paid;
        body["previous_balance"] = row.previousBalance ? json(*row.previousBalance) : json(nullptr);
        body["current_balance"] = balanceAfter;
        if (fx.currency) {
            body["currency"] = fx.currency->toStdString();
            body["exchange_rate"] = fx.rate;
        }
        if (!toStore.empty() && sendPayments) {
            json list = json::array();
            for (const InvoicePaymentLine &payment : toStore) {
                list.push_back(json::parse(payment.toJsonText().toStdString()));
            }
            body["payments"] = std::move(list);
        } else if (toStore.empty() && !storedPayments.empty()) {
            body["payments"] = json::array();
        }
        if (confirmed) {
            std::vector<sync::BalanceHolds::Id> movedVaults { row.vaultId };
            for (const InvoicePaymentLine &payment : storedPayments) {
                movedVaults.emplace_back(payment.vaultId);
            }
            std::vector<sync::BalanceHolds::Id> movedCustomers;
            std::vector<sync::BalanceHolds::Id> movedSuppliers;
            if (wasDeferred) {
                movedCustomers.emplace_back(row.customerId);
                movedSuppliers.emplace_back(row.supplierId);
            }
            const json moved = sync::BalanceHolds::moved(movedVaults, movedCustomers, movedSuppliers);
            for (auto it = moved.begin(); it != moved.end(); ++it) {
                body[it.key()] = it.value();
            }
        }
        json itemList = json::array();
        for (const InvoiceCreateBody::Item &item : items) {
            itemList.push_back(invoice_rows::itemJson(item));
        }
        body["items"] = std::move(itemList);

        db::SyncDao::EnqueueOptions options;
        options.serverId = id;
        Written written;
        written.outboxId = db.syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
            QStringLiteral("PUT"), id, QStringLiteral("update"), QString::fromStdString(body.dump()),
            options);
        written.touchedCustomers = balances.touchedCustomers();
        return written;
    });
    const Written written = co_await std::move(writing);

    if (m_in.outbox) {
        auto sending = m_in.outbox->finishEnqueue(written.outboxId);
        co_await std::move(sending);
    }
    // The edit is stored: what follows never fails it.
    if (m_in.startDrain) {
        try {
            m_in.startDrain();
        } catch (const std::exception &error) {
            qDebug() << "InvoiceService: drain not started:" << error.what();
        }
    }
    auto pricing = writePricesBack(id, type, r.customerId, r.invoiceDate, r.lines);
    co_await std::move(pricing);
    if (m_in.debtAlerts) {
        for (const qint64 customer : written.touchedCustomers) {
            startDetached(
                m_in.debtAlerts->refreshCustomerDebt(customer), QStringLiteral("InvoiceService: debt alert"));
        }
    }
}

} // namespace korvo
