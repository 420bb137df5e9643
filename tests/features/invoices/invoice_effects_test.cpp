#include "features/invoices/data/services/invoice_effects.h"
#include "features/invoices/invoice_fixture.h"

namespace {
namespace invoice_effects_test {

using namespace korvo;
using T = InvoiceTypeModel;

class Effects : public test::InvoiceFixture {
protected:
    Effects()
    {
        addBoxedProduct(1, 2);
        addProduct(2, 2);
        sql(QStringLiteral("INSERT INTO product_addons (id, name, price, stock_quantity) VALUES "
                           "('milk', 'Milk', 1, 50), ('free', 'Free', 1, NULL)"));
    }
    template <typename F> void withInventory(F fn)
    {
        inDb([&](db::AppDatabase &d) {
            InventoryService inventory(d, test::offlineDevice());
            fn(inventory);
        });
    }
    struct Moved {
        QString type;
        QString direction;
        double quantity;
        qint64 warehouse;
        bool operator==(const Moved &) const = default;
    };
    std::vector<Moved> movements()
    {
        return inDb([](db::AppDatabase &d) {
            std::vector<Moved> out;
            for (const auto &m : d.stockMovements().select(d.connection(), QStringLiteral("ORDER BY id"))) {
                out.push_back({ m.movementType.value_or(QString()), m.direction.value_or(QString()),
                    m.quantity.value_or(0), m.warehouseId.value_or(0) });
            }
            return out;
        });
    }
    double addonStock(const QString &id)
    {
        return real(QStringLiteral("SELECT stock_quantity FROM product_addons WHERE id = ?"), { id });
    }
};

TEST_F(Effects, ASaleOfBoxesMovesBaseUnitsOutOfItsWarehouse)
{
    CartItemModel boxes = line(1, 2, 60, true);
    boxes.conversionFactor = 12.0;
    boxes.warehouseId = 2;
    CartItemModel loose = line(2, 3, 5);
    CartItemModel custom = CartItemModel::custom(T::Sale, QStringLiteral("Fee"), 4);
    withInventory([&](InventoryService &s) { s.updateInventory(T::Sale, { boxes, loose, custom }); });
    EXPECT_EQ(movements(), (std::vector<Moved> { { "sale", "out", -24, 2 }, { "sale", "out", -3, 1 } }));
    EXPECT_DOUBLE_EQ(stock(1, 2), -24);
    EXPECT_DOUBLE_EQ(stock(2, 1), -3);

    withInventory([&](InventoryService &s) { s.updateInventory(T::Offer, { boxes }); });
    EXPECT_EQ(movements().size(), 2U);
}

TEST_F(Effects, AnEditMovesOnlyTheDifferencePerWarehouse)
{
    CartItemModel five = line(2, 5, 5);
    CartItemModel three = line(2, 3, 5);
    withInventory(
        [&](InventoryService &s) { s.updateInventoryWithDifference({ five }, { three }, T::Sale); });
    withInventory(
        [&](InventoryService &s) { s.updateInventoryWithDifference({ three }, { five }, T::Sale); });
    withInventory([&](InventoryService &s) { s.updateInventoryWithDifference({ five }, { five }, T::Sale); });
    CartItemModel moved = five;
    moved.warehouseId = 2;
    withInventory(
        [&](InventoryService &s) { s.updateInventoryWithDifference({ five }, { moved }, T::Sale); });
    withInventory(
        [&](InventoryService &s) { s.updateInventoryWithDifference({ five }, { three }, T::Offer); });
    EXPECT_EQ(movements(),
        (std::vector<Moved> { { "addition", "in", 2, 1 }, { "deduction", "out", -2, 1 },
            { "addition", "in", 5, 1 }, { "deduction", "out", -5, 2 } }));
    EXPECT_DOUBLE_EQ(stock(2, 1), 5);
    EXPECT_DOUBLE_EQ(stock(2, 2), -5);
}

TEST_F(Effects, RevertingAStoredSaleBringsBackExactlyWhatItTook)
{
    inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(1, 1, 1); });
    std::vector<db::InvoiceItem> rows(2);
    rows[0].productId = 1;
    rows[0].unitId = Box;
    rows[0].quantity = 2;
    rows[1].productId = 1;
    rows[1].unitId = Box;
    rows[1].conversionFactor = 6;
    rows[1].quantity = 1;
    rows[1].warehouseId = 2;
    withInventory([&](InventoryService &s) { s.revertInventory(T::Sale, rows, QStringLiteral("inv-9")); });
    EXPECT_EQ(
        movements(), (std::vector<Moved> { { "sale_cancel", "in", 24, 1 }, { "sale_cancel", "in", 6, 2 } }));
    EXPECT_DOUBLE_EQ(stock(1, 1), 25);
    withInventory(
        [&](InventoryService &s) { s.revertInventory(T::Purchase, { rows[0] }, QStringLiteral("inv-9")); });
    EXPECT_DOUBLE_EQ(stock(1, 1), 1);
}

TEST_F(Effects, VaultsMoveByTypeAndSplitLinesOncePerVault)
{
    inDb([](db::AppDatabase &d) {
        VaultService vaults(d);
        vaults.applyVaultBalance(Till, T::Sale, 100);
        vaults.applyVaultBalance(Safe, T::Purchase, 100);
        vaults.applyVaultBalance(Safe, T::Sale, 0);
        vaults.applyVaultBalance(Safe, T::Offer, 50);
    });
    EXPECT_DOUBLE_EQ(vault(Till), 1100);
    EXPECT_DOUBLE_EQ(vault(Safe), 400);
    inDb([](db::AppDatabase &d) { VaultService(d).revertVaultBalance(Till, T::Sale, 100); });
    EXPECT_DOUBLE_EQ(vault(Till), 1000);

    const PaymentLines split { InvoicePaymentLine::make(Till, InvoicePaymentMethod::Cash, 30),
        InvoicePaymentLine::make(Safe, InvoicePaymentMethod::Card, 50),
        InvoicePaymentLine::make(Till, InvoicePaymentMethod::Cash, 20) };
    EXPECT_EQ(VaultService::byVault(split),
        (std::vector<std::pair<qint64, double>> { { Till, 50 }, { Safe, 50 } }));
    inDb([&](db::AppDatabase &d) { VaultService(d).applyTender(T::ReturnSale, split); });
    EXPECT_DOUBLE_EQ(vault(Till), 950);
    EXPECT_DOUBLE_EQ(vault(Safe), 350);
}

TEST_F(Effects, CreditDocumentsMoveTheirPartysBalance)
{
    const auto touched = inDb([](db::AppDatabase &d) {
        BalanceService balances(d);
        balances.updateCustomerSupplierBalance(T::Sale, Customer, std::nullopt, 40);
        balances.updateCustomerSupplierBalance(T::Purchase, std::nullopt, Supplier, 70);
        balances.updateCustomerSupplierBalance(T::Offer, Customer, Supplier, 500);
        balances.updateCustomerSupplierBalance(T::ReturnSale, Customer, std::nullopt, 5);
        return balances.touchedCustomers();
    });
    EXPECT_DOUBLE_EQ(customerBalance(), 45);
    EXPECT_DOUBLE_EQ(supplierBalance(), 70);
    EXPECT_EQ(touched, QSet<qint64> { Customer });
    inDb([](db::AppDatabase &d) {
        BalanceService balances(d);
        balances.revertCustomerSupplierBalance(T::Sale, Customer, std::nullopt, 40);
        balances.revertCustomerSupplierBalance(T::Purchase, std::nullopt, Supplier, 70);
    });
    EXPECT_DOUBLE_EQ(customerBalance(), 5);
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
}

TEST_F(Effects, AddonStockFollowsSalesAndReturnsOnlyWhereTracked)
{
    CartItemModel sale = line(1, 3, 10);
    sale.addons = { { QStringLiteral("milk"), QStringLiteral("Milk"), {}, 1, 2, 0 },
        { QStringLiteral("free"), QStringLiteral("Free"), {}, 1, 1, 0 } };
    inDb([&](db::AppDatabase &d) { AddonStockService(d).applyForCart(T::Sale, { sale }); });
    EXPECT_DOUBLE_EQ(addonStock(QStringLiteral("milk")), 44);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        scalar(QStringLiteral("SELECT stock_quantity FROM product_addons WHERE id = 'free'"))));
    inDb([&](db::AppDatabase &d) { AddonStockService(d).applyForCart(T::Purchase, { sale }); });
    EXPECT_DOUBLE_EQ(addonStock(QStringLiteral("milk")), 44);

    db::InvoiceItem row;
    row.quantity = 3;
    row.addons = CartAddon::encodeList(sale.addons);
    inDb([&](db::AppDatabase &d) { AddonStockService(d).applyForRows(T::Sale, { row }); });
    EXPECT_DOUBLE_EQ(addonStock(QStringLiteral("milk")), 50);
}

} // namespace invoice_effects_test
} // namespace
