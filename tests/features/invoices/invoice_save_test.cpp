#include "core/errors/user_facing_exception.h"
#include "core/events/app_events.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/confirmed_invoice_request.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/price_write_back.h"
#include "support/row_text.h"
#include "support/test_registry.h"

#include <nlohmann/json.hpp>

namespace {
namespace invoice_save_test {

using namespace korvo;
using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 5, 30, 250));

class InvoiceSave : public test::InvoiceFixture {
protected:
    InvoiceSave()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        registry.registry().registerSingleton<events::AppEvents>(appEvents);
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        test::await(registry.store().setString(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD")));
        permissions->setPermissions({ QStringLiteral("invoices.add") });
        addBoxedProduct(1, 2.5);
        addProduct(2, 8);
        inDb([](db::AppDatabase &d) {
            d.productStocksDao().updateStock(1, 1, 100);
            d.productStocksDao().updateStock(2, 1, 10);
        });
        appEvents->listen(
            appEvents.get(), [this](const events::AppEventPtr &e) { announced.push_back(e->id()); });
    }

    InvoiceService service()
    {
        InvoiceService::Inputs in;
        in.multiCurrency = [this] { return multiCurrency; };
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.numbers = &numbers;
        in.events = appEvents.get();
        in.clock = [] { return kNow; };
        if (prices) {
            in.lastPrices = prices->lastPrices;
            in.sellingPrices = prices->sellingPrices;
        }
        return InvoiceService(std::move(in));
    }

    // The steps after the commit that write prices back, as the registry gives them.
    void writePricesBack()
    {
        prices = std::make_unique<test::PriceWriteBack>(
            *database, registry, *permissions, QStringList { QStringLiteral("invoices.add") });
    }
    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return test::rowsAsText(d.connection(), query); });
    }

    SaveInvoiceRequest cashSale()
    {
        SaveInvoiceRequest r;
        r.invoiceDate = kNow;
        r.localInvoiceNumber = QStringLiteral("K7QD-00007");
        r.invoiceType = T::Sale;
        CartItemModel boxes = line(1, 2, 60, true);
        boxes.warehouseId = 1;
        CartItemModel loose = line(2, 1, 10);
        loose.warehouseId = 1;
        r.lines = { boxes, loose };
        r.totalAmount = 130;
        r.netTotal = 130;
        r.paidAmount = 130;
        r.vaultId = Till;
        return r;
    }

    QString save(SaveInvoiceRequest r)
    {
        auto svc = std::make_shared<InvoiceService>(service());
        return test::await(svc->saveInvoiceAsConfirmed(std::move(r)));
    }

    QString refusalOf(SaveInvoiceRequest r, QStringList *args = nullptr)
    {
        try {
            save(std::move(r));
        } catch (const UserFacingException &e) {
            if (args) {
                *args = e.args();
            }
            return e.key();
        }
        return QString();
    }

    QString payload()
    {
        return std::get<QString>(scalar(QStringLiteral("SELECT payload FROM pending_syncs")));
    }

    void expectNothingStored()
    {
        EXPECT_EQ(count(QStringLiteral("invoices")), 0);
        EXPECT_EQ(count(QStringLiteral("invoice_items")), 0);
        EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
        EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
        EXPECT_DOUBLE_EQ(vault(Till), 1000);
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::shared_ptr<events::AppEvents> appEvents = std::make_shared<events::AppEvents>();
    LocalInvoiceNumberService numbers { registry.store(), *database };
    std::vector<QString> announced;
    MultiCurrency multiCurrency;
    std::unique_ptr<test::PriceWriteBack> prices;
};

TEST_F(InvoiceSave, ACashSaleStoresItsRowsEffectsAndExactlyOneCreateRequest)
{
    const QString id = save(cashSale());

    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("invoice_items")), 2);
    EXPECT_DOUBLE_EQ(stock(1), 76);
    EXPECT_DOUBLE_EQ(stock(2), 9);
    EXPECT_DOUBLE_EQ(vault(Till), 1130);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT conversion_factor FROM invoice_items WHERE product_id = 1")), 12);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        scalar(QStringLiteral("SELECT conversion_factor FROM invoice_items WHERE product_id = 2"))));
    // Costs 2.5 per base unit: 120 - 24 x 2.5 + 10 - 8.
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT total_profit FROM invoices")), 62);

    ASSERT_EQ(count(QStringLiteral("pending_syncs")), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT endpoint || ' ' || http_method || ' ' || operation || ' ' || local_id "
                              "FROM pending_syncs")),
        db::SqlValue(QStringLiteral("/invoices POST create ") + id));
    const QString expected = QStringLiteral(
        R"({"id":"@ID@","local_invoice_number":"K7QD-00007","user_id":1,"invoice_type":"sale",)"
        R"("customer_id":null,"supplier_id":null,"vault_id":7,"payment_type":"cash",)"
        R"("invoice_date":"2026-03-10T14:05:30.250","total_amount":130.0,"discount":0.0,)"
        R"("discount_type":"amount","discount_value":0.0,"tax":0.0,"net_total":130.0,"status":"confirmed",)"
        R"("note":null,"total_profit":62.0,"due_amount":0.0,"paid_amount":130.0,"previous_balance":0.0,)"
        R"("current_balance":0.0,"shift_id":null,"related_invoice_id":null,"items":[)"
        R"({"product_id":1,"variation_id":0,"quantity":2.0,"unit_price":60.0,"total":120.0,"unit_id":5,)"
        R"("conversion_factor":12.0,"warehouse_id":1,"discount":0.0,"tax":0.0,"profit":60.0,)"
        R"("actual_cost_price":2.5,"original_purchase_price":2.5},)"
        R"({"product_id":2,"variation_id":0,"quantity":1.0,"unit_price":10.0,"total":10.0,"unit_id":null,)"
        R"("warehouse_id":1,"discount":0.0,"tax":0.0,"profit":2.0,"actual_cost_price":8.0,)"
        R"("original_purchase_price":8.0}]})");
    EXPECT_EQ(payload().toStdString(), QString(expected).replace(QStringLiteral("@ID@"), id).toStdString());

    EXPECT_EQ(registry.store().getInt64(QStringLiteral("local_invoice_counter")), 7);
    EXPECT_EQ(announced, std::vector<QString> { QStringLiteral("invoice.saved:sale") });
}

TEST_F(InvoiceSave, APartlyPaidSaleBecomesCreditAndMovesOnlyThePaidPartIntoTheVault)
{
    SaveInvoiceRequest r = cashSale();
    r.customerId = Customer;
    r.paidAmount = 90;
    save(r);
    EXPECT_DOUBLE_EQ(vault(Till), 1090);
    EXPECT_DOUBLE_EQ(customerBalance(), 50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT payment_type FROM invoices")),
        db::SqlValue(QStringLiteral("deferred")));
    const auto body = nlohmann::ordered_json::parse(payload().toStdString());
    EXPECT_EQ(body["due_amount"], 40.0);
    EXPECT_EQ(body["customer_id"], Customer);
}

TEST_F(InvoiceSave, ASplitTenderStoresItsLinesAndSendsThem)
{
    SaveInvoiceRequest r = cashSale();
    r.paymentLines = PaymentLines { InvoicePaymentLine::make(Till, M::Cash, 30),
        InvoicePaymentLine::make(Safe, M::Card, 100) };
    save(r);
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 2);
    EXPECT_DOUBLE_EQ(vault(Till), 1030);
    EXPECT_DOUBLE_EQ(vault(Safe), 600);
    const auto body = nlohmann::ordered_json::parse(payload().toStdString());
    EXPECT_EQ(body["payment_type"], "card");
    EXPECT_EQ(body["vault_id"], Safe);
    ASSERT_EQ(body["payments"].size(), 2U);
    EXPECT_EQ(body["payments"][1]["amount"], 100.0);
}

TEST_F(InvoiceSave, AForeignVaultSetsTheDocumentRateAndConvertsTheBalanceChange)
{
    multiCurrency = { true, QStringLiteral("SAR") };
    sql(QStringLiteral(
        "INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 2), ('GBP', 'Pound', NULL)"));
    sql(QStringLiteral("UPDATE cash_vaults SET currency = 'EUR' WHERE id = 8"));
    sql(QStringLiteral("UPDATE cash_vaults SET currency = 'GBP' WHERE id = 7"));
    SaveInvoiceRequest r = cashSale();
    r.customerId = Customer;
    r.vaultId = Safe;
    r.paidAmount = 80;
    save(r);
    EXPECT_EQ(scalar(QStringLiteral("SELECT currency FROM invoices")), db::SqlValue(QStringLiteral("EUR")));
    // 50 due in euros is 100 owed in the base currency; the vault takes euros.
    EXPECT_DOUBLE_EQ(customerBalance(), 110);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT current_balance FROM invoices")), 110);
    EXPECT_DOUBLE_EQ(vault(Safe), 580);
    const auto body = nlohmann::ordered_json::parse(payload().toStdString());
    EXPECT_EQ(body["currency"], "EUR");
    EXPECT_EQ(body["exchange_rate"], 2.0);

    SaveInvoiceRequest noRate = cashSale();
    QStringList args;
    EXPECT_EQ(refusalOf(noRate, &args), QStringLiteral("multi_currency.vault_no_rate"));
    EXPECT_EQ(args, QStringList { QStringLiteral("GBP") });

    SaveInvoiceRequest mixed = cashSale();
    mixed.vaultId = Safe;
    mixed.paymentLines = PaymentLines { InvoicePaymentLine::make(Safe, M::Card, 100),
        InvoicePaymentLine::make(Till, M::Cash, 30) };
    sql(QStringLiteral("UPDATE cash_vaults SET currency = '' WHERE id = 7"));
    EXPECT_EQ(refusalOf(mixed), QStringLiteral("split_payment.vault_currency"));
}

TEST_F(InvoiceSave, AQuotationMovesNothingButIsStillQueued)
{
    SaveInvoiceRequest r = cashSale();
    r.invoiceType = T::Offer;
    r.paidAmount = 0;
    r.vaultId.reset();
    save(r);
    EXPECT_DOUBLE_EQ(stock(1), 100);
    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(count(QStringLiteral("cost_layers")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
}

struct StoredBalanceCase {
    const char *name;
    T type;
    double paid;
    // previous_balance, current_balance
    double before;
    double after;
};

class StoredBalance : public InvoiceSave, public ::testing::WithParamInterface<StoredBalanceCase> { };

// The balances stored with a new invoice are its party's, read under the write: a purchase
// stores its supplier's, a quotation its customer's untouched one.
TEST_P(StoredBalance, AreThePartysOwnReadUnderTheWrite)
{
    const StoredBalanceCase &c = GetParam();
    sql(QStringLiteral("UPDATE suppliers SET balance = 25"));
    SaveInvoiceRequest r = cashSale();
    r.invoiceType = c.type;
    r.paidAmount = c.paid;
    if (c.type == T::Purchase) {
        r.supplierId = Supplier;
    } else {
        r.customerId = Customer;
    }
    if (c.type == T::Offer) {
        r.vaultId.reset();
    }
    const QString id = save(r);
    EXPECT_EQ(rows(QStringLiteral("SELECT printf('%.2f', previous_balance), printf('%.2f', current_balance) "
                                  "FROM invoices")),
        QStringList { QStringLiteral("%1|%2").arg(c.before, 0, 'f', 2).arg(c.after, 0, 'f', 2) })
        << c.name;
    const auto body = nlohmann::ordered_json::parse(payload().toStdString());
    EXPECT_EQ(body["previous_balance"], c.before) << c.name;
    EXPECT_EQ(body["current_balance"], c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredBalance,
    ::testing::Values(StoredBalanceCase { "credit purchase", T::Purchase, 30, 25, 125 },
        StoredBalanceCase { "cash purchase", T::Purchase, 130, 25, 25 },
        StoredBalanceCase { "credit sale", T::Sale, 100, 10, 40 },
        StoredBalanceCase { "quotation", T::Offer, 0, 10, 10 }));

TEST_F(InvoiceSave, RefusalsLeaveNothingBehind)
{
    QStringList args;
    SaveInvoiceRequest discount = cashSale();
    discount.totalAmount = 12.5;
    discount.discount = 15;
    discount.netTotal = -2.5;
    EXPECT_EQ(refusalOf(discount, &args), QStringLiteral("invoice_discount_exceeds_total"));
    EXPECT_EQ(args, (QStringList { QStringLiteral("15"), QStringLiteral("12.50") }));

    SaveInvoiceRequest noVault = cashSale();
    noVault.vaultId.reset();
    EXPECT_EQ(refusalOf(noVault), QStringLiteral("invoice_paid_needs_vault"));

    SaveInvoiceRequest tooMany = cashSale();
    tooMany.lines[1].quantity = 11;
    EXPECT_EQ(refusalOf(tooMany, &args), QStringLiteral("requested_quantity_exceeds_available_stock"));
    EXPECT_EQ(args, (QStringList { QStringLiteral("Product 2: 11"), QStringLiteral("10") }));

    SaveInvoiceRequest belowCost = cashSale();
    belowCost.lines[1].unitPrice = 7.9;
    EXPECT_EQ(refusalOf(belowCost), QStringLiteral("cannot_sell_below_purchase_price_for"));

    SaveInvoiceRequest branch = cashSale();
    branch.branchOrderId = QStringLiteral("missing-order");
    EXPECT_EQ(refusalOf(branch), QStringLiteral("branch_orders.not_accepted"));

    SaveInvoiceRequest yesterday = cashSale();
    yesterday.invoiceDate = kNow.addDays(-1);
    EXPECT_EQ(refusalOf(yesterday), QStringLiteral("no_permission_message"));

    permissions->setPermissions({});
    EXPECT_EQ(refusalOf(cashSale()), QStringLiteral("no_permission_message"));
    expectNothingStored();
    EXPECT_TRUE(announced.empty());
}

TEST_F(InvoiceSave, AReturnIsHeldToWhatIsStillReturnableInBaseUnits)
{
    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, related_invoice_id) VALUES "
                       "('s1', 'sale', 'confirmed', NULL), ('r1', 'return_sale', 'confirmed', 's1'), "
                       "('r2', 'return_sale', 'cancelled', 's1')"));
    sql(QStringLiteral("INSERT INTO invoice_items (invoice_id, product_id, quantity) VALUES ('s1', 2, 5), "
                       "('s1', 1, 24), ('r1', 2, 3), ('r2', 2, 3)"));
    SaveInvoiceRequest r;
    r.invoiceDate = kNow;
    r.localInvoiceNumber = QStringLiteral("K7QD-00008");
    r.invoiceType = T::ReturnSale;
    r.relatedInvoiceId = QStringLiteral("s1");
    r.lines = { line(2, 3, 10) };
    r.totalAmount = r.netTotal = r.paidAmount = 30;
    r.vaultId = Till;
    QStringList args;
    EXPECT_EQ(refusalOf(r, &args), QStringLiteral("return_exceeds_original_invoice"));
    EXPECT_EQ(args.value(1), QStringLiteral("2"));

    // Two boxes of 12 are 24 base units, all of which were sold.
    r.lines = { line(1, 2, 15, true) };
    EXPECT_EQ(refusalOf(r), QString());
    EXPECT_DOUBLE_EQ(stock(1), 124);
    EXPECT_DOUBLE_EQ(vault(Till), 970);
}

TEST_F(InvoiceSave, AConfirmedRequestSavesWithThePartysBalanceBeforeAndAfter)
{
    ConfirmedInvoiceRequest request;
    request.invoiceNumber = QStringLiteral("K7QD-00009");
    request.invoiceDate = kNow;
    request.customerId = Customer;
    request.vaultId = Till;
    request.items = cashSale().lines;
    request.totalAmount = request.netTotal = 130;
    request.paidAmount = 100;
    auto svc = std::make_shared<InvoiceService>(service());
    const QString id = test::await(request.saveWith(*svc));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM invoices")), db::SqlValue(id));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT previous_balance FROM invoices")), 10);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT current_balance FROM invoices")), 40);
    EXPECT_DOUBLE_EQ(customerBalance(), 40);
}

TEST_F(InvoiceSave, AfterTheCommitASaleRemembersItsPricesAndAPurchaseWritesItsSellingPrices)
{
    writePricesBack();
    SaveInvoiceRequest sale = cashSale();
    sale.customerId = Customer;
    const QString id = save(sale);
    EXPECT_EQ(rows(QStringLiteral("SELECT customer_id AS c, product_id AS p, unit_id AS u, printf('%.2f', "
                                  "unit_price) AS price, invoice_id = '")
                  + id + QStringLiteral("' AS this_sale FROM customer_product_prices ORDER BY product_id")),
        (QStringList { QStringLiteral("20|1|5|60.00|1"), QStringLiteral("20|2|0|10.00|1") }));

    sql(QStringLiteral("UPDATE products SET selling_price = 10"));
    SaveInvoiceRequest purchase = cashSale();
    purchase.invoiceType = T::Purchase;
    purchase.localInvoiceNumber = QStringLiteral("K7QD-00008");
    purchase.lines[1].sellingPrice = 14;
    save(purchase);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT selling_price FROM products WHERE id = 2")), 14);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT selling_price FROM products WHERE id = 1")), 10);
    EXPECT_EQ(count(QStringLiteral("pending_syncs WHERE endpoint = '/products'")), 1);
    // A purchase remembers no customer price.
    EXPECT_EQ(count(QStringLiteral("customer_product_prices")), 2);
}

TEST_F(InvoiceSave, APriceThatCannotBeRememberedLeavesTheSaleStored)
{
    writePricesBack();
    sql(QStringLiteral("DROP TABLE customer_product_prices"));
    SaveInvoiceRequest sale = cashSale();
    sale.customerId = Customer;
    const QString id = save(sale);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM invoices")), db::SqlValue(id));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
    EXPECT_EQ(announced.size(), 1U);
}

} // namespace invoice_save_test
} // namespace
