#include "core/costing/costing_engine.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/codecs/wire_texts.h"
#include "database/daos/money/current_actor.h"

#include <QDateTime>
#include <QDebug>

namespace korvo::db {

namespace {
namespace invoice_wipe_cpp {

struct Reversal {
    QLatin1StringView direction;
    QLatin1StringView movementType;
    double sign = 1.0;
};

// What undoing a line of this invoice type does to stock; none for a quotation or an
// unknown text. The stored text is compared exactly, as the invoice was saved with it.
std::optional<Reversal> reversalFor(const QString &invoiceType)
{
    namespace sm = stock_movement;
    if (invoiceType == QLatin1String("sale")) {
        return Reversal { sm::in, sm::saleCancel, 1.0 };
    }
    if (invoiceType == QLatin1String("purchase")) {
        return Reversal { sm::out, sm::purchaseCancel, -1.0 };
    }
    if (invoiceType == QLatin1String("return_sale") || invoiceType == QLatin1String("salereturn")) {
        return Reversal { sm::out, sm::saleReturnCancel, -1.0 };
    }
    if (invoiceType == QLatin1String("return_purchase") || invoiceType == QLatin1String("purchasereturn")) {
        return Reversal { sm::in, sm::purchaseReturnCancel, 1.0 };
    }
    return std::nullopt;
}

// Factor of the unit to the product's base unit: 1 when the unit is not the product's or
// the look-up fails.
double getUnitConversionFactor(AppDatabase &db, qint64 productId, qint64 unitId)
{
    try {
        for (const ProductUnit &unit : db.productUnitsDao().getByProductId(productId)) {
            if (unit.unitId == unitId) {
                return unit.conversionFactor.value_or(1.0);
            }
        }
    } catch (const std::exception &e) {
        qDebug() << "deleteAllInvoices: unit factor look-up failed:" << e.what();
    }
    return 1.0;
}

void updateProductStockInWarehouse(
    AppDatabase &db, qint64 productId, qint64 warehouseId, qint64 variationId, double signedQuantity)
{
    ProductStocksDao &stocks = db.productStocksDao();
    const double onHand = stocks.getAvailableQuantity(productId, warehouseId, variationId);
    stocks.updateStock(productId, warehouseId, onHand + signedQuantity, variationId);
}

void revertInvoiceInventoryChanges(AppDatabase &db, Connection &c, const Invoice &invoice)
{
    costing::CostingEngine(db).reverse(invoice.id);
    if (!invoice.invoiceType) {
        return;
    }
    const std::optional<Reversal> reversal = reversalFor(*invoice.invoiceType);
    const QString note
        = QStringLiteral("Inventory reversal - Invoice #") + invoice.id + QStringLiteral(" deleted");
    const std::optional<qint64> actor = current_actor::currentActorId();
    for (const InvoiceItem &line :
        db.invoiceItems().select(c, QStringLiteral("WHERE invoice_id = ? ORDER BY id"), { invoice.id })) {
        if (!line.productId || !reversal) {
            continue;
        }
        const qint64 productId = *line.productId;
        double quantity = line.quantity.value_or(0.0);
        if (line.unitId && *line.unitId > 0) {
            quantity *= getUnitConversionFactor(db, productId, *line.unitId);
        }
        const double signedQuantity = quantity * reversal->sign;

        const SqlValue stored = c.scalar(
            QStringLiteral("SELECT warehouse_id FROM products WHERE id = ? LIMIT 1"), { productId });
        const qint64 *warehouse = std::get_if<qint64>(&stored);
        const qint64 warehouseId = warehouse ? *warehouse : 1;

        const QDateTime now = QDateTime::currentDateTime();
        StockMovementsCompanion movement = StockMovementsCompanion::insert();
        movement.productId = productId;
        movement.warehouseId = warehouseId;
        movement.variationId = line.variationId;
        movement.userId = actor;
        movement.movementType = QString(reversal->movementType);
        movement.quantity = signedQuantity;
        movement.direction = QString(reversal->direction);
        movement.note = note;
        movement.createdAt = now;
        movement.updatedAt = now;
        db.stockMovements().insert(c, movement);

        updateProductStockInWarehouse(db, productId, warehouseId, line.variationId, signedQuantity);
    }
}

void reverseVaultTransaction(
    AppDatabase &db, Connection &c, std::optional<qint64> vaultId, InvoiceType type, double amount)
{
    if (!vaultId || amount <= 0) {
        return;
    }
    const std::optional<CashVault> vault = db.cashVaultsDao().getById(*vaultId);
    if (!vault) {
        return; // the vault is gone: nothing to put back
    }
    double balance = vault->currentBalance;
    switch (type) {
    case InvoiceType::Sale:
    case InvoiceType::ReturnPurchase:
        balance -= amount;
        break;
    case InvoiceType::ReturnSale:
    case InvoiceType::Purchase:
        balance += amount;
        break;
    case InvoiceType::Offer:
        break;
    }
    CashVaultsCompanion cs;
    cs.currentBalance = roundMoney(balance);
    cs.updatedAt = QDateTime::currentDateTime();
    db.cashVaults().update(c, cs, QStringLiteral("id = ?"), { *vaultId });
}

} // namespace invoice_wipe_cpp
} // namespace

QCoro::Task<void> AppDatabase::deleteAllInvoices()
{
    using namespace invoice_wipe_cpp;
    auto wipe = transaction([this](Connection &c) {
        const std::vector<Invoice> confirmed = invoices().select(
            c, QStringLiteral("WHERE status = ? ORDER BY rowid"), { QStringLiteral("confirmed") });
        for (const Invoice &invoice : confirmed) {
            revertInvoiceInventoryChanges(*this, c, invoice);
            // Throws "Invalid invoice type: ..." for an unknown text; the transaction then
            // undoes the reversals already made.
            const InvoiceType type = readInvoiceType(invoice.invoiceType.value_or(QStringLiteral("sale")));
            const std::vector<InvoicePayment> payments = invoicePaymentsDao().forInvoice(invoice.id);
            if (!payments.empty()) {
                for (const InvoicePayment &payment : payments) {
                    reverseVaultTransaction(*this, c, payment.vaultId, type, payment.amount);
                }
                continue;
            }
            const double paid = invoice.paidAmount.value_or(0.0);
            if (paid > 0 && invoice.paymentType != QStringLiteral("deferred")) {
                reverseVaultTransaction(*this, c, invoice.vaultId, type, paid);
            }
        }
        c.execute(QStringLiteral("DELETE FROM invoice_payments"));
        c.execute(QStringLiteral("DELETE FROM invoice_items"));
        c.execute(QStringLiteral("DELETE FROM invoices"));
        // `invoices` has a text key and no sequence row; naming it does no harm.
        c.execute(QStringLiteral("UPDATE SQLITE_SEQUENCE SET seq = 0 WHERE name IN (?, ?)"),
            { QStringLiteral("invoice_items"), QStringLiteral("invoices") });
    });
    co_await std::move(wipe);
}

} // namespace korvo::db
