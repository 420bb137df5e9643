#pragma once

#include "core/costing/costing_environment.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The local effects of invoices. Each runs inside the caller's transaction and opens none of
// its own, so a failure anywhere rolls the whole document back; none queues a request.
// Quotations move nothing.

// Stock per warehouse and its ledger.
class InventoryService {
public:
    InventoryService(db::AppDatabase &db, costing::CostingEnvironment environment);

    void updateInventory(InvoiceTypeModel type, const std::vector<CartItemModel> &lines);
    // Moves only the per-key difference between two versions of a confirmed invoice's lines.
    void updateInventoryWithDifference(const std::vector<CartItemModel> &oldLines,
        const std::vector<CartItemModel> &newLines, InvoiceTypeModel type);
    void applyInventoryDifference(InvoiceTypeModel type, qint64 productId, qint64 variationId,
        std::optional<qint64> warehouseId, double difference);
    // Undoes the costing and the stock of a stored invoice, exactly (stock may go below zero).
    void revertInventory(
        InvoiceTypeModel type, const std::vector<db::InvoiceItem> &rows, const QString &invoiceId);

    double getUnitConversionFactor(qint64 productId, qint64 unitId);

private:
    double actualQuantity(const CartItemModel &line);
    void updateProductStock(qint64 productId, qint64 warehouseId, qint64 variationId, double delta);
    void recordStockMovement(QLatin1StringView direction, QLatin1StringView movementType, const QString &note,
        qint64 productId, qint64 variationId, double quantity, qint64 warehouseId);

    db::AppDatabase &m_db;
    costing::CostingEnvironment m_environment;
};

// Cash vault balances, in each vault's own currency.
class VaultService {
public:
    explicit VaultService(db::AppDatabase &db);

    void applyVaultBalance(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount);
    void revertVaultBalance(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount);
    void applyTender(InvoiceTypeModel type, const PaymentLines &lines);
    void revertTender(InvoiceTypeModel type, const PaymentLines &lines);
    // Amounts per vault, in order of first appearance, summed to the cent.
    static std::vector<std::pair<qint64, double>> byVault(const PaymentLines &lines);

private:
    void move(std::optional<qint64> vaultId, InvoiceTypeModel type, double amount, double sign);

    db::AppDatabase &m_db;
};

// Customer and supplier balances, in the base currency: what the customer owes the shop and
// what the shop owes the supplier.
class BalanceService {
public:
    explicit BalanceService(db::AppDatabase &db);

    void updateCustomerSupplierBalance(InvoiceTypeModel type, std::optional<qint64> customerId,
        std::optional<qint64> supplierId, double amount);
    void revertCustomerSupplierBalance(InvoiceTypeModel type, std::optional<qint64> customerId,
        std::optional<qint64> supplierId, double amount);
    void updateCustomerBalance(qint64 customerId, InvoiceTypeModel type, double amount);
    void updateSupplierBalance(qint64 supplierId, InvoiceTypeModel type, double amount);
    void revertCustomerBalance(qint64 customerId, double amount);
    void revertSupplierBalance(qint64 supplierId, double amount);
    // The stored balance of the document's party (a quotation's is its customer's); none
    // without one.
    std::optional<double> partyBalance(
        InvoiceTypeModel type, std::optional<qint64> customerId, std::optional<qint64> supplierId);

    // Customers whose balance moved: their debt alerts are refreshed once the work commits.
    const QSet<qint64> &touchedCustomers() const { return m_touchedCustomers; }

private:
    bool addToCustomer(qint64 customerId, double change);
    bool addToSupplier(qint64 supplierId, double change);

    db::AppDatabase &m_db;
    QSet<qint64> m_touchedCustomers;
};

// Stock of product add-ons; add-ons without tracked stock (NULL) are never changed.
class AddonStockService {
public:
    explicit AddonStockService(db::AppDatabase &db);

    void applyForCart(InvoiceTypeModel type, const std::vector<CartItemModel> &lines, bool reverse = false);
    void applyForRows(InvoiceTypeModel type, const std::vector<db::InvoiceItem> &rows);

private:
    void apply(InvoiceTypeModel type, const std::vector<std::pair<std::vector<CartAddon>, double>> &entries,
        bool reverse);

    db::AppDatabase &m_db;
};

} // namespace korvo
