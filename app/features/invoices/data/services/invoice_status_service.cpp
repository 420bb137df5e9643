#include "features/invoices/data/services/invoice_status_service.h"

#include "core/costing/purchase_rebook.h"
#include "core/errors/user_facing_exception.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "core/sync/outbox_writer.h"
#include "database/app_database.h"
#include "database/daos/catalog/product_variations_dao.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/catalog/units_dao.h"
#include "database/daos/sales/invoice_payments_dao.h"
#include "database/daos/sales/invoices_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "database/invoice_wipe_request.h"
#include "database/tables/money_tables.h"
#include "database/tables/sync_tables.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/data/services/invoice_arithmetic.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/invoice_effects.h"
#include "features/invoices/data/services/invoice_rows.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_settlement.h"
#include "features/invoices/data/services/invoice_write_failure.h"
#include "features/invoices/data/services/vault_fx.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace invoice_status_service_cpp {

using json = nlohmann::ordered_json;

// The balances a write moved locally, so a pull does not overwrite them before the server
// has the change.
struct Moved {
    std::vector<qint64> vaults;
    std::vector<qint64> customers;
    std::vector<qint64> suppliers;

    static void add(std::vector<qint64> &list, std::optional<qint64> id)
    {
        if (id && std::find(list.begin(), list.end(), *id) == list.end()) {
            list.push_back(*id);
        }
    }
    // {"_q_moved": {...}} merged into `body`, nothing when no balance moved.
    void into(json &body) const
    {
        json moved = json::object();
        const auto put = [&moved](const char *kind, const std::vector<qint64> &ids) {
            if (!ids.empty()) {
                json list = json::array();
                for (const qint64 id : ids) {
                    list.push_back(std::to_string(id));
                }
                moved[kind] = std::move(list);
            }
        };
        put("customer", customers);
        put("supplier", suppliers);
        put("cash_vault", vaults);
        if (!moved.empty()) {
            body["_q_moved"] = std::move(moved);
        }
    }
};

// Undoes what a confirmed invoice did: the vault money its own payment brought (money
// collected later by receipts stays), stock, add-on stock and costing, and the party balance
// (due part and collected part). An invoice without a vault still has its stock, costing and
// balance effects undone.
void revertConfirmed(
    db::AppDatabase &db, const costing::CostingEnvironment &environment, const db::Invoice &row, Moved &moved)
{
    if (!row.invoiceType) {
        return;
    }
    const InvoiceTypeModel type = invoice_type::fromString(*row.invoiceType);
    const double settled = settledLater(db, row);
    const bool deferred = row.paymentType == QStringLiteral("deferred");

    PaymentLines lines;
    for (const db::InvoicePayment &payment : db.invoicePaymentsDao().forInvoice(row.id)) {
        lines.push_back(InvoicePaymentLine::fromRow(payment));
    }
    VaultService vaults(db);
    if (!lines.empty()) {
        vaults.revertTender(type, lines);
        for (const InvoicePaymentLine &line : lines) {
            Moved::add(moved.vaults, line.vaultId);
        }
    } else if (row.vaultId) {
        double own = 0;
        if (row.paidAmount) {
            own = *row.paidAmount > settled ? *row.paidAmount - settled : 0;
        } else if (!deferred) {
            own = row.netTotal.value_or(row.totalAmount.value_or(0));
        }
        if (own > 0) {
            vaults.revertVaultBalance(row.vaultId, type, own);
            Moved::add(moved.vaults, row.vaultId);
        }
    }

    const std::vector<db::InvoiceItem> items = db.invoiceItems().select(
        db.connection(), QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { row.id });
    InventoryService(db, environment).revertInventory(type, items, row.id);
    AddonStockService(db).applyForRows(type, items);

    if (!deferred && settled <= 0) {
        return;
    }
    // An edit may leave a document paid above its total (money collected before cannot be
    // taken back): its due part is then nothing, not a credit the balance never carried.
    const double amount = std::max(row.dueAmount.value_or(0), 0.0) + settled;
    if (amount > 0) {
        BalanceService(db).revertCustomerSupplierBalance(
            type, row.customerId, row.supplierId, VaultFx::round(amount * row.exchangeRate.value_or(1)));
        if (invoice_type::isCustomerSide(type)) {
            Moved::add(moved.customers, row.customerId);
        } else {
            Moved::add(moved.suppliers, row.supplierId);
        }
    }
}

// The lines of a stored document as the save would have had them.
std::vector<CartItemModel> linesOf(
    db::AppDatabase &db, InvoiceTypeModel type, const std::vector<db::InvoiceItem> &rows)
{
    std::vector<CartItemModel> lines;
    for (const db::InvoiceItem &row : rows) {
        CartItemModel line;
        if (row.productId) {
            line.product = db.productsDao().getById(*row.productId);
        }
        line.name = row.itemName;
        if (row.unitId && *row.unitId > 0) {
            line.unit = db.unitsDao().getById(*row.unitId);
            if (!line.unit) {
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
        line.discount = row.discount.value_or(0);
        line.addons = CartAddon::decodeList(row.addons);
        line.totalPrice = row.total.value_or(0) - line.addonsUnitTotal() * line.quantity + line.discount;
        line.actualCostPrice = row.actualCostPrice.value_or(0);
        line.warehouseId = row.warehouseId;
        line.promotionId = row.promotionId;
        line.conversionFactor = row.conversionFactor;
        line.note = row.note;
        line.scannedWeight = row.scannedWeight;
        line.scaleBarcode = row.scaleBarcode;
        line.invoiceType = type;
        lines.push_back(std::move(line));
    }
    return lines;
}

// A draft carries no local effects: confirming it applies everything a new invoice applies,
// with stock checked again under the write.
void applyDraft(db::AppDatabase &db, const costing::CostingEnvironment &environment,
    const InvoiceSaveSettings &settings, const db::Invoice &row, Moved &moved)
{
    if (!row.invoiceType) {
        return;
    }
    const InvoiceTypeModel type = invoice_type::fromString(*row.invoiceType);
    const VaultFx fx = VaultFx::stored(row.currency, row.exchangeRate);
    const std::vector<db::InvoiceItem> rows = db.invoiceItems().select(
        db.connection(), QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { row.id });
    std::vector<CartItemModel> lines = invoice_factors::withFactors(db, linesOf(db, type, rows));
    InvoiceService::assertStockAvailable(db, type, lines, settings.negativeSalesAllowed);
    if ((type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase)
        && row.relatedInvoiceId) {
        InvoiceService::assertReturnWithinOriginal(db, type, lines, *row.relatedInvoiceId);
    }
    lines = applyCosting(db, settings.costing, environment, lines,
        { .type = type,
            .invoiceId = row.id,
            .relatedInvoiceId = row.relatedInvoiceId,
            .invoiceDiscount = row.discount.value_or(0),
            .rate = fx.rate,
            .tax = row.tax.value_or(0) });
    for (size_t i = 0; i < lines.size(); ++i) {
        db::InvoiceItemsCompanion change;
        change.actualCostPrice = std::optional<double>(lines[i].actualCostPrice);
        change.profit = std::optional<double>(ProfitCalculator::calculateItemProfit(lines[i], type, fx.rate));
        db.invoiceItems().update(db.connection(), change, QStringLiteral("id = ?"), { rows[i].id });
    }
    db.invoicesDao().updateProfitTotal(row.id,
        ProfitCalculator::calculateTotalProfit(
            lines, type, row.discount.value_or(0) + row.loyaltyDiscount.value_or(0), fx.rate));

    InventoryService(db, environment).updateInventory(type, lines);
    AddonStockService(db).applyForCart(type, lines);
    const double paid = row.paidAmount.value_or(0);
    const bool deferred = row.paymentType == QStringLiteral("deferred");
    PaymentLines payments;
    for (const db::InvoicePayment &payment : db.invoicePaymentsDao().forInvoice(row.id)) {
        payments.push_back(InvoicePaymentLine::fromRow(payment));
    }
    VaultService vaults(db);
    if (!payments.empty()) {
        vaults.applyTender(type, payments);
        for (const InvoicePaymentLine &line : payments) {
            Moved::add(moved.vaults, line.vaultId);
        }
    } else if (row.vaultId && paid > 0) {
        vaults.applyVaultBalance(row.vaultId, type, paid);
        Moved::add(moved.vaults, row.vaultId);
    }
    const double due = row.dueAmount.value_or(0);
    if (deferred && due > 0) {
        BalanceService(db).updateCustomerSupplierBalance(
            type, row.customerId, row.supplierId, fx.toBase(due));
        if (invoice_type::isCustomerSide(type)) {
            Moved::add(moved.customers, row.customerId);
        } else {
            Moved::add(moved.suppliers, row.supplierId);
        }
    }
}

} // namespace invoice_status_service_cpp
} // namespace

double settledLater(db::AppDatabase &db, const db::Invoice &invoice)
{
    return InvoiceSettlement::settledLater(db, invoice);
}

InvoiceStatusService::InvoiceStatusService(Inputs inputs)
    : m_in(std::move(inputs))
{
}

costing::CostingEnvironment InvoiceStatusService::environment() const
{
    return invoice_rows::writeEnvironment(m_in.costing, m_in.store);
}

QCoro::Task<std::optional<db::Invoice>> InvoiceStatusService::read(const QString &invoiceId)
{
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, invoiceId](db::Connection &) { return db.invoicesDao().getById(invoiceId); });
    co_return co_await std::move(reading);
}

QCoro::Task<void> InvoiceStatusService::admitChange(std::optional<db::Invoice> row)
{
    if (!m_in.vanGuard || !row || row->invoiceType == QStringLiteral("offer")) {
        co_return;
    }
    auto admitting = m_in.vanGuard->admitChange(row->invoiceDate, row->vaultId);
    co_await std::move(admitting);
}

QCoro::Task<void> InvoiceStatusService::admitStatus(std::optional<db::Invoice> row, QString status)
{
    if (!m_in.vanGuard || !row) {
        co_return;
    }
    if (status != QStringLiteral("confirmed") || row->status != QStringLiteral("draft")) {
        auto admitting = admitChange(std::move(row));
        co_await std::move(admitting);
        co_return;
    }
    // The draft is admitted as it stands: same date, vault and lines.
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, id = row->id](db::Connection &c) {
        std::vector<std::optional<qint64>> warehouses;
        for (const db::InvoiceItem &item : db.invoiceItems().select(
                 c, QStringLiteral("WHERE invoice_id = ? AND product_id IS NOT NULL ORDER BY id"), { id })) {
            warehouses.push_back(item.warehouseId);
        }
        return warehouses;
    });
    const std::vector<std::optional<qint64>> warehouses = co_await std::move(reading);
    const QDateTime date = row->invoiceDate.value_or(QDateTime::currentDateTime());
    const InvoiceTypeModel type = invoice_type::fromString(row->invoiceType.value_or(QStringLiteral("sale")));
    auto admitting = m_in.vanGuard->admitInvoiceEdit(date, warehouses,
        row->paymentType.value_or(QStringLiteral("cash")), date, row->vaultId, type, row->vaultId);
    co_await std::move(admitting);
}

QCoro::Task<void> InvoiceStatusService::updateInvoiceStatus(QString invoiceId, QString status)
{
    using namespace invoice_status_service_cpp;
    db::AppDatabase &db = *m_in.database;
    const bool cancelling = status == QStringLiteral("cancelled");
    auto reading = read(invoiceId);
    const std::optional<db::Invoice> before = co_await std::move(reading);
    const std::optional<InvoiceTypeModel> type = before && before->invoiceType
        ? std::optional<InvoiceTypeModel>(invoice_type::fromString(*before->invoiceType))
        : std::nullopt;
    WritePermissions::require(
        cancelling ? WriteAction::invoiceCancel : WriteAction::invoiceUpdate, type, *m_in.registry);
    if (before && before->status == QStringLiteral("confirmed") && status == QStringLiteral("draft")) {
        throw UserFacingException(QStringLiteral("invoice_confirmed_cannot_be_draft"));
    }
    auto admitting = admitStatus(before, status);
    co_await std::move(admitting);
    const costing::CostingEnvironment env = environment();
    const InvoiceSaveSettings settings
        = m_in.store ? InvoiceSaveSettings::read(*m_in.store) : InvoiceSaveSettings {};
    if (cancelling && type && invoice_rows::makesCostLayers(*type)) {
        auto check = db.run([&db, env, invoiceId](db::Connection &) {
            costing::PurchaseRebook(db, env).assertUndrawn(invoiceId);
        });
        co_await std::move(check);
    }
    qint64 outboxId = 0;
    try {
        if (m_in.writeGuard) {
            m_in.writeGuard();
        }
        auto writing = db.transaction([&](db::Connection &c) {
            const std::optional<db::Invoice> row = db.invoicesDao().getById(invoiceId);
            if (!row) {
                throw UserFacingException(QStringLiteral("invoice_not_found"));
            }
            Moved moved;
            const bool confirmingDraft
                = status == QStringLiteral("confirmed") && row->status == QStringLiteral("draft");
            if (cancelling && row->status == QStringLiteral("confirmed")) {
                revertConfirmed(db, env, *row, moved);
            } else if (confirmingDraft) {
                applyDraft(db, env, settings, *row, moved);
            }
            db::InvoicesCompanion change;
            change.status = status;
            change.updatedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
            db.invoices().update(c, change, QStringLiteral("id = ?"), { invoiceId });
            if (status == QStringLiteral("confirmed")) {
                json body = json::object();
                body["status"] = "confirmed";
                moved.into(body);
                db::SyncDao::EnqueueOptions options;
                options.serverId = invoiceId;
                return db.syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
                    QStringLiteral("PUT"), invoiceId, QStringLiteral("update"),
                    QString::fromStdString(body.dump()), options);
            }
            if (cancelling) {
                json body = json::object();
                moved.into(body);
                db::SyncDao::EnqueueOptions options;
                options.serverId = invoiceId;
                return db.syncDao().enqueue(
                    QStringLiteral("/invoices/") + invoiceId + QStringLiteral("/cancel"),
                    QStringLiteral("invoice"), QStringLiteral("POST"), invoiceId, QStringLiteral("cancel"),
                    QString::fromStdString(body.dump()), options);
            }
            return qint64(0);
        });
        outboxId = co_await std::move(writing);
    } catch (...) {
        throw invoiceWriteFailure(
            QStringLiteral("failed_to_update_invoice_status"), std::current_exception());
    }
    auto finishing = afterCommit(outboxId);
    co_await std::move(finishing);
}

QCoro::Task<void> InvoiceStatusService::deleteInvoice(QString invoiceId)
{
    using namespace invoice_status_service_cpp;
    db::AppDatabase &db = *m_in.database;
    auto reading = read(invoiceId);
    const std::optional<db::Invoice> before = co_await std::move(reading);
    const std::optional<InvoiceTypeModel> type = before && before->invoiceType
        ? std::optional<InvoiceTypeModel>(invoice_type::fromString(*before->invoiceType))
        : std::nullopt;
    WritePermissions::require(WriteAction::invoiceDelete, type, *m_in.registry);
    auto admitting = admitChange(before);
    co_await std::move(admitting);
    const costing::CostingEnvironment env = environment();
    if (type && invoice_rows::makesCostLayers(*type)) {
        auto check = db.run([&db, env, invoiceId](db::Connection &) {
            costing::PurchaseRebook(db, env).assertUndrawn(invoiceId);
        });
        co_await std::move(check);
    }
    qint64 outboxId = 0;
    try {
        if (m_in.writeGuard) {
            m_in.writeGuard();
        }
        auto writing = db.transaction([&](db::Connection &c) {
            Moved moved;
            const std::optional<db::Invoice> row = db.invoicesDao().getById(invoiceId);
            if (row && row->status == QStringLiteral("confirmed")
                && row->invoiceType != QStringLiteral("offer")) {
                revertConfirmed(db, env, *row, moved);
            }
            c.execute(QStringLiteral("DELETE FROM invoice_payments WHERE invoice_id = ?"), { invoiceId });
            c.execute(QStringLiteral("DELETE FROM invoice_items WHERE invoice_id = ?"), { invoiceId });
            c.execute(QStringLiteral("DELETE FROM invoices WHERE id = ?"), { invoiceId });
            json body = json::object();
            moved.into(body);
            db::SyncDao::EnqueueOptions options;
            options.serverId = invoiceId;
            return db.syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
                QStringLiteral("DELETE"), invoiceId, QStringLiteral("delete"),
                QString::fromStdString(body.dump()), options);
        });
        outboxId = co_await std::move(writing);
    } catch (...) {
        throw invoiceWriteFailure(QStringLiteral("failed_to_delete_invoice"), std::current_exception());
    }
    auto finishing = afterCommit(outboxId);
    co_await std::move(finishing);
}

QCoro::Task<void> InvoiceStatusService::afterCommit(qint64 outboxId)
{
    // A write sent at once: a refusal has undone it and is the answer.
    if (m_in.outbox && outboxId > 0) {
        auto sending = m_in.outbox->finishEnqueue(outboxId);
        co_await std::move(sending);
    }
    if (m_in.startDrain) {
        try {
            m_in.startDrain();
        } catch (const std::exception &error) {
            qDebug() << "InvoiceStatusService: drain not started:" << error.what();
        }
    }
}

QCoro::Task<bool> InvoiceStatusService::ownPurchaseDrawnByOthers()
{
    const std::optional<qint64> userId
        = m_in.store ? m_in.store->getInt64(QStringLiteral("loggedInUserId")) : std::nullopt;
    if (!userId) {
        co_return false;
    }
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([user = *userId](db::Connection &c) {
        const db::SqlValue found = c.scalar(
            QStringLiteral("SELECT 1 FROM cost_layer_consumptions c JOIN cost_layers l ON l.id = c.layer_id "
                           "JOIN invoices p ON p.id = l.source_id WHERE p.invoice_type = 'purchase' "
                           "AND p.status = 'confirmed' AND p.user_id = ?1 AND NOT EXISTS (SELECT 1 FROM "
                           "invoices s WHERE s.id = c.invoice_id AND s.user_id = ?1) LIMIT 1"),
            { user });
        return !std::holds_alternative<std::monostate>(found);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> InvoiceStatusService::deleteAllInvoices()
{
    using namespace invoice_status_service_cpp;
    db::AppDatabase &db = *m_in.database;
    WritePermissions::require(WriteAction::invoiceDeleteAll, std::nullopt, *m_in.registry);
    if (m_in.vanDays) {
        auto covering = m_in.vanDays->coverAnyInvoice();
        if (co_await std::move(covering)) {
            throw UserFacingException(QStringLiteral("vans.gate.day_closed"));
        }
    }
    auto drawing = ownPurchaseDrawnByOthers();
    if (co_await std::move(drawing)) {
        throw UserFacingException(QStringLiteral("invoice_purchase_drawn"));
    }
    const costing::CostingEnvironment env = environment();
    qint64 outboxId = 0;
    try {
        if (m_in.writeGuard) {
            m_in.writeGuard();
        }
        auto wiping = db::deleteAllInvoices(
            db,
            [&db, env](db::Connection &, const db::Invoice &invoice) {
                if (invoice.invoiceType != QStringLiteral("offer")) {
                    Moved moved;
                    revertConfirmed(db, env, invoice, moved);
                }
            },
            [&db](db::Connection &) {
                return db.syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
                    QStringLiteral("DELETE"), QStringLiteral("all"), QStringLiteral("delete_all"),
                    QStringLiteral("{}"));
            });
        outboxId = co_await std::move(wiping);
    } catch (...) {
        throw invoiceWriteFailure(QStringLiteral("failed_to_delete_invoice"), std::current_exception());
    }
    if (m_in.drain) {
        try {
            auto draining = m_in.drain();
            co_await std::move(draining);
        } catch (const std::exception &error) {
            qDebug() << "InvoiceStatusService: drain after delete-all failed:" << error.what();
        }
    }
    if (outboxId <= 0) {
        co_return;
    }
    auto looking
        = db.run([&db, outboxId](db::Connection &) { return db.syncDao().getPendingById(outboxId); });
    const std::optional<db::PendingSync> waiting = co_await std::move(looking);
    if (!waiting) {
        auto pulling = reconcileAfterBulkDelete();
        co_await std::move(pulling);
    }
}

QCoro::Task<void> InvoiceStatusService::reconcileAfterBulkDelete()
{
    if (!m_in.pullAgain) {
        co_return;
    }
    // What the server's delete-all changed: its invoices, and the receipts, stock, balances and
    // vaults they moved.
    for (const char *key : { "invoices", "receipts", "products", "customers", "suppliers", "cash_vaults" }) {
        try {
            auto pulling = m_in.pullAgain(QString::fromLatin1(key));
            co_await std::move(pulling);
        } catch (const std::exception &error) {
            qDebug() << "InvoiceStatusService: pull after delete-all stopped at" << key << error.what();
            co_return;
        }
    }
}

} // namespace korvo
