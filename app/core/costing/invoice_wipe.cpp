#include "core/costing/invoice_wipe.h"

#include "core/costing/costing_engine.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/codecs/wire_texts.h"

#include <QDateTime>
#include <QDebug>

namespace korvo::costing {

namespace {
namespace invoice_wipe_cpp {

struct StockUndo {
    QLatin1StringView direction;
    QLatin1StringView movementType;
    double sign = 1.0;
};

// What undoing a line of this invoice type does to stock; none for a quotation or an
// unknown text. The stored text is compared exactly, as the invoice was saved with it.
std::optional<StockUndo> stockUndoFor(const QString &invoiceType)
{
    namespace sm = db::stock_movement;
    if (invoiceType == QLatin1String("sale")) {
        return StockUndo { sm::in, sm::saleCancel, 1.0 };
    }
    if (invoiceType == QLatin1String("purchase")) {
        return StockUndo { sm::out, sm::purchaseCancel, -1.0 };
    }
    if (invoiceType == QLatin1String("return_sale") || invoiceType == QLatin1String("salereturn")) {
        return StockUndo { sm::out, sm::saleReturnCancel, -1.0 };
    }
    if (invoiceType == QLatin1String("return_purchase") || invoiceType == QLatin1String("purchasereturn")) {
        return StockUndo { sm::in, sm::purchaseReturnCancel, 1.0 };
    }
    return std::nullopt;
}

// Factor of the unit to the product's base unit: 1 when the unit is not the product's or
// the look-up fails.
double unitConversionFactor(db::AppDatabase &db, qint64 productId, qint64 unitId)
{
    try {
        for (const db::ProductUnit &unit : db.productUnitsDao().getByProductId(productId)) {
            if (unit.unitId == unitId) {
                return unit.conversionFactor.value_or(1.0);
            }
        }
    } catch (const std::exception &e) {
        qDebug() << "InvoiceWipe: unit factor look-up failed:" << e.what();
    }
    return 1.0;
}

void reverseStock(db::AppDatabase &db, db::Connection &c, const db::Invoice &invoice)
{
    if (!invoice.invoiceType) {
        return;
    }
    const std::optional<StockUndo> undo = stockUndoFor(*invoice.invoiceType);
    if (!undo) {
        return;
    }
    const QString note
        = QStringLiteral("Inventory reversal - Invoice #") + invoice.id + QStringLiteral(" deleted");
    for (const db::InvoiceItem &line :
        db.invoiceItems().select(c, QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { invoice.id })) {
        if (!line.productId) {
            continue;
        }
        const qint64 productId = *line.productId;
        double quantity = line.quantity.value_or(0.0);
        if (line.unitId && *line.unitId > 0) {
            quantity *= unitConversionFactor(db, productId, *line.unitId);
        }
        const double signedQuantity = quantity * undo->sign;

        const db::SqlValue stored = c.scalar(
            QStringLiteral("SELECT warehouse_id FROM products WHERE id = ? LIMIT 1"), { productId });
        const qint64 *warehouse = std::get_if<qint64>(&stored);
        const qint64 warehouseId = warehouse ? *warehouse : 1;

        const QDateTime now = QDateTime::currentDateTime();
        db::StockMovementsCompanion movement = db::StockMovementsCompanion::insert();
        movement.productId = productId;
        movement.warehouseId = warehouseId;
        movement.variationId = line.variationId;
        movement.movementType = QString(undo->movementType);
        movement.quantity = signedQuantity;
        movement.direction = QString(undo->direction);
        movement.note = note;
        movement.createdAt = now;
        movement.updatedAt = now;
        db.stockMovementsDao().insert(movement);

        db.productStocksDao().addStock(productId, warehouseId, signedQuantity, line.variationId);
    }
}

void reverseVaultMoney(db::AppDatabase &db, db::Connection &c, std::optional<qint64> vaultId,
    db::InvoiceType type, double amount)
{
    if (!vaultId || amount <= 0) {
        return;
    }
    const std::optional<db::CashVault> vault = db.cashVaultsDao().getById(*vaultId);
    if (!vault) {
        return; // the vault is gone: nothing to put back
    }
    double balance = vault->currentBalance;
    switch (type) {
    case db::InvoiceType::Sale:
    case db::InvoiceType::ReturnPurchase:
        balance -= amount;
        break;
    case db::InvoiceType::ReturnSale:
    case db::InvoiceType::Purchase:
        balance += amount;
        break;
    case db::InvoiceType::Offer:
        break;
    }
    db::CashVaultsCompanion cs;
    cs.currentBalance = roundMoney(balance);
    cs.updatedAt = QDateTime::currentDateTime();
    db.cashVaults().update(c, cs, QStringLiteral("id = ?"), { *vaultId });
}

// The undo of one confirmed invoice, inside the wipe's transaction.
void reverseInvoice(db::AppDatabase &db, const CostingEnvironment &environment, const CostingClock &clock,
    db::Connection &c, const db::Invoice &invoice)
{
    CostingEngine(db, environment, clock).reverse(invoice.id);
    reverseStock(db, c, invoice);
    // Throws "Invalid invoice type: ..." for an unknown text; the transaction then undoes the
    // reversals already made.
    const db::InvoiceType type = db::readInvoiceType(invoice.invoiceType.value_or(QStringLiteral("sale")));
    const std::vector<db::InvoicePayment> payments = db.invoicePaymentsDao().forInvoice(invoice.id);
    if (!payments.empty()) {
        for (const db::InvoicePayment &payment : payments) {
            reverseVaultMoney(db, c, payment.vaultId, type, payment.amount);
        }
        return;
    }
    const double paid = invoice.paidAmount.value_or(0.0);
    if (paid > 0 && invoice.paymentType != QStringLiteral("deferred")) {
        reverseVaultMoney(db, c, invoice.vaultId, type, paid);
    }
}

} // namespace invoice_wipe_cpp
} // namespace

InvoiceWipe::InvoiceWipe(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock)
    : m_db(db)
    , m_environment(std::move(environment))
    , m_clock(std::move(clock))
{
}

QCoro::Task<void> InvoiceWipe::run()
{
    // The reversal holds copies, so it stays whole while the transaction runs on the worker.
    db::AppDatabase &database = m_db;
    auto wipe = m_db.deleteAllInvoices([&database, environment = m_environment, clock = m_clock](
                                           db::Connection &c, const db::Invoice &invoice) {
        invoice_wipe_cpp::reverseInvoice(database, environment, clock, c, invoice);
    });
    co_await std::move(wipe);
}

} // namespace korvo::costing
