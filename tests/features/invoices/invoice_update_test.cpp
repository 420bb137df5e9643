#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/price_write_back.h"
#include "support/row_text.h"
#include "support/test_registry.h"

#include <nlohmann/json.hpp>

namespace {
namespace invoice_update_test {

using namespace korvo;
using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 5, 30, 250));

// A document as the checkout would hand it over, small enough to write in a table.
struct Doc {
    T type = T::Sale;
    // product, quantity, unit price, boxed
    std::vector<std::tuple<qint64, double, double, bool>> lines;
    double paid = 0;
    std::optional<qint64> vault;
    std::optional<qint64> customer;
    std::optional<qint64> supplier;
    std::optional<PaymentLines> split;
    M method = M::Cash;
    bool withAddon = false;
};

class InvoiceUpdate : public test::InvoiceFixture {
protected:
    InvoiceUpdate()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit") });
        seed();
    }

    // Products 1 (boxes of 12) and 2, stock and cost layers from two purchases at different
    // costs, and an add-on with tracked stock.
    void seed()
    {
        addBoxedProduct(1, 2);
        addProduct(2, 8);
        sql(QStringLiteral("INSERT INTO product_addons (id, name, price, cost, stock_quantity) "
                           "VALUES ('a1', 'Sauce', 1, 0.5, 50)"));
        save(purchase({ { 1, 10, 24, true }, { 2, 10, 8, false } }));
        save(purchase({ { 2, 10, 9, false } }));
        sql(QStringLiteral("DELETE FROM pending_syncs"));
    }

    Doc purchase(std::vector<std::tuple<qint64, double, double, bool>> lines)
    {
        Doc d;
        d.type = T::Purchase;
        d.lines = std::move(lines);
        d.supplier = Supplier;
        return d;
    }

    // Switches to an empty database seeded like the first.
    void freshDatabase()
    {
        database
            = db::AppDatabase::forTesting(folder.path(QStringLiteral("fresh_%1.sqlite").arg(++m_databases)));
        seedInvoiceRows();
        seed();
    }

    InvoiceService service()
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.multiCurrency = [this] { return multiCurrency; };
        in.clock = [] { return kNow; };
        if (prices) {
            in.lastPrices = prices->lastPrices;
            in.sellingPrices = prices->sellingPrices;
        }
        return InvoiceService(std::move(in));
    }

    std::vector<CartItemModel> cartLines(const Doc &d)
    {
        std::vector<CartItemModel> out;
        for (const auto &[product, quantity, price, boxed] : d.lines) {
            CartItemModel l = line(product, quantity, price, boxed);
            l.warehouseId = 1;
            l.invoiceType = d.type;
            if (d.withAddon) {
                l.addons = { CartAddon {
                    QStringLiteral("a1"), QStringLiteral("Sauce"), std::nullopt, 1, 2, 0.5 } };
            }
            out.push_back(l);
        }
        return out;
    }

    static double totalOf(const std::vector<CartItemModel> &lines)
    {
        double total = 0;
        for (const CartItemModel &l : lines) {
            total += l.netTotal();
        }
        return total;
    }

    SaveInvoiceRequest toSave(const Doc &d)
    {
        SaveInvoiceRequest r;
        r.invoiceDate = kNow;
        r.localInvoiceNumber = QStringLiteral("K7QD-00001");
        r.invoiceType = d.type;
        r.lines = cartLines(d);
        r.totalAmount = r.netTotal = totalOf(r.lines);
        r.paidAmount = d.paid;
        r.vaultId = d.vault;
        r.customerId = d.customer;
        r.supplierId = d.supplier;
        r.paymentLines = d.split;
        r.paymentMethod = d.method;
        return r;
    }

    UpdateInvoiceRequest toUpdate(const QString &id, const Doc &d)
    {
        const SaveInvoiceRequest s = toSave(d);
        UpdateInvoiceRequest r;
        r.invoiceId = id;
        r.localInvoiceNumber = s.localInvoiceNumber;
        r.invoiceType = s.invoiceType;
        r.customerId = s.customerId;
        r.supplierId = s.supplierId;
        r.vaultId = s.vaultId;
        r.invoiceDate = s.invoiceDate;
        r.lines = s.lines;
        r.totalAmount = s.totalAmount;
        r.netTotal = s.netTotal;
        r.paidAmount = s.paidAmount;
        r.paymentMethod = s.paymentMethod;
        r.paymentLines = s.paymentLines;
        return r;
    }

    QString save(const Doc &d)
    {
        auto svc = std::make_shared<InvoiceService>(service());
        return test::await(svc->saveInvoiceAsConfirmed(toSave(d)));
    }

    void update(const UpdateInvoiceRequest &r)
    {
        auto svc = std::make_shared<InvoiceService>(service());
        test::await(svc->updateInvoiceAsConfirmed(r));
    }

    QString refusalOf(const UpdateInvoiceRequest &r, QStringList *args = nullptr)
    {
        try {
            update(r);
        } catch (const UserFacingException &e) {
            if (args) {
                *args = e.args();
            }
            return e.key();
        }
        return QString();
    }

    // What documents leave behind, without their ids and times.
    QStringList effects()
    {
        return inDb([](db::AppDatabase &d) {
            QStringList out;
            const auto add = [&](const QString &query) { out += test::rowsAsText(d.connection(), query); };
            add(QStringLiteral(
                "SELECT 'stock', product_id, warehouse_id, variation_id, printf('%.6f', quantity) "
                "FROM product_stocks ORDER BY 2, 3, 4"));
            add(QStringLiteral(
                "SELECT 'layer', product_id, variation_id, source_type, printf('%.6f', unit_cost), "
                "printf('%.6f', quantity), printf('%.6f', remaining_quantity) FROM cost_layers "
                "ORDER BY 2, 3, 4, 5, 6, 7"));
            add(QStringLiteral("SELECT 'drawn', l.product_id, printf('%.6f', l.unit_cost), "
                               "printf('%.6f', SUM(c.quantity)) FROM cost_layer_consumptions c "
                               "JOIN cost_layers l ON l.id = c.layer_id GROUP BY 2, 3 ORDER BY 2, 3"));
            add(QStringLiteral(
                "SELECT 'vault', id, printf('%.4f', current_balance) FROM cash_vaults ORDER BY 2"));
            add(QStringLiteral("SELECT 'customer', id, printf('%.4f', balance) FROM customers ORDER BY 2"));
            add(QStringLiteral("SELECT 'supplier', id, printf('%.4f', balance) FROM suppliers ORDER BY 2"));
            add(QStringLiteral("SELECT 'addon', id, printf('%.4f', stock_quantity) FROM product_addons"));
            return out;
        });
    }

    // Every stored row of the tables a write touches, ids and times included.
    QStringList everything()
    {
        return inDb([](db::AppDatabase &d) {
            QStringList out;
            for (const char *table : { "invoices", "invoice_items", "invoice_payments", "product_stocks",
                     "stock_movements", "cost_layers", "cost_layer_consumptions", "cash_vaults", "customers",
                     "suppliers", "product_addons", "pending_syncs" }) {
                out += test::rowsAsText(
                    d.connection(), QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
            }
            return out;
        });
    }

    qint64 updates(const QString &id)
    {
        return std::get<qint64>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs WHERE local_id = ? AND "
                                  "http_method = 'PUT' AND operation = 'update'"),
                { id }));
    }

    nlohmann::ordered_json updateBody(const QString &id)
    {
        return nlohmann::ordered_json::parse(std::get<QString>(
            scalar(QStringLiteral(
                       "SELECT payload FROM pending_syncs WHERE local_id = ? AND operation = 'update'"),
                { id }))
                                                 .toStdString());
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    int m_databases = 0;
    MultiCurrency multiCurrency;
    std::unique_ptr<test::PriceWriteBack> prices;
};

struct EditCase {
    const char *name;
    Doc before;
    Doc after;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditEqualsFreshSave : public InvoiceUpdate, public ::testing::WithParamInterface<EditCase> { };

TEST_P(EditEqualsFreshSave, LeavesWhatASaveOfTheNewDocumentLeaves)
{
    const EditCase &c = GetParam();
    const QString id = save(c.before);
    update(toUpdate(id, c.after));
    const QStringList edited = effects();
    EXPECT_EQ(updates(id), 1);
    EXPECT_EQ(std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs"))), 2);
    EXPECT_EQ(std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM invoices"))), 3);

    freshDatabase();
    save(c.after);
    EXPECT_EQ(edited.join(u'\n').toStdString(), effects().join(u'\n').toStdString());
}

Doc sale(std::vector<std::tuple<qint64, double, double, bool>> lines, double paid,
    std::optional<qint64> vault, std::optional<qint64> customer = std::nullopt)
{
    Doc d;
    d.lines = std::move(lines);
    d.paid = paid;
    d.vault = vault;
    d.customer = customer;
    return d;
}

Doc withSplit(Doc d, PaymentLines split)
{
    d.split = std::move(split);
    return d;
}

Doc withAddons(Doc d)
{
    d.withAddon = true;
    return d;
}

Doc supplierDoc(T type, std::vector<std::tuple<qint64, double, double, bool>> lines, double paid,
    std::optional<qint64> vault)
{
    Doc d;
    d.type = type;
    d.lines = std::move(lines);
    d.paid = paid;
    d.vault = vault;
    d.supplier = 30;
    return d;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditEqualsFreshSave,
    ::testing::Values(
        // Fewer units, another vault, and now on credit.
        EditCase { "CashSaleBecomesSmallerCreditSale", sale({ { 2, 12, 12, false } }, 144, 7),
            sale({ { 2, 5, 12, false }, { 1, 1, 40, true } }, 20, 8, 20) },
        // More units across both purchases' layers, paid by two vaults.
        EditCase { "CreditSaleBecomesSplitTender", sale({ { 2, 3, 12, false } }, 0, std::nullopt, 20),
            withSplit(sale({ { 2, 15, 12, false } }, 0, 7),
                { InvoicePaymentLine::make(7, M::Cash, 100), InvoicePaymentLine::make(8, M::Card, 80) }) },
        EditCase { "SplitTenderBecomesCash",
            withSplit(sale({ { 2, 4, 12, false } }, 0, 7),
                { InvoicePaymentLine::make(7, M::Cash, 20), InvoicePaymentLine::make(8, M::Card, 28) }),
            sale({ { 2, 4, 12, false }, { 1, 2, 40, true } }, 128, 7) },
        EditCase { "AddOnsFollowTheLines", withAddons(sale({ { 2, 3, 12, false } }, 42, 7)),
            withAddons(sale({ { 2, 1, 12, false }, { 1, 1, 40, true } }, 56, 7)) },
        // A purchase nobody drew from is received again at its new cost.
        EditCase { "PurchaseChangesQuantityAndCost",
            supplierDoc(T::Purchase, { { 2, 6, 7, false } }, 0, std::nullopt),
            supplierDoc(T::Purchase, { { 2, 4, 7.5, false }, { 1, 2, 30, true } }, 90, 7) },
        EditCase { "PurchaseReturnGrows", supplierDoc(T::ReturnPurchase, { { 2, 2, 8, false } }, 16, 7),
            supplierDoc(T::ReturnPurchase, { { 2, 5, 8, false } }, 0, std::nullopt) }),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST_F(InvoiceUpdate, AnEditWritesItsPricesBackAsASaveDoes)
{
    prices = std::make_unique<test::PriceWriteBack>(*database, registry, *permissions,
        QStringList { QStringLiteral("invoices.add"), QStringLiteral("invoices.edit") });

    Doc sale;
    sale.lines = { { 2, 1, 12, false } };
    sale.paid = 12;
    sale.vault = Till;
    sale.customer = Customer;
    const QString saleId = save(sale);
    std::get<2>(sale.lines[0]) = 15;
    sale.paid = 15;
    update(toUpdate(saleId, sale));
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT unit_price FROM customer_product_prices WHERE customer_id = 20 "
                            "AND product_id = 2")),
        15);

    sql(QStringLiteral("UPDATE products SET selling_price = 10"));
    const Doc bought = purchase({ { 2, 1, 9, false } });
    const QString purchaseId = save(bought);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT selling_price FROM products WHERE id = 2")), 10);
    UpdateInvoiceRequest edit = toUpdate(purchaseId, bought);
    edit.lines[0].sellingPrice = 13;
    update(edit);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT selling_price FROM products WHERE id = 2")), 13);
}

TEST_F(InvoiceUpdate, AnUnchangedCashSaleMovesNoStockAndQueuesOnePutBehindItsCreate)
{
    const QString id = save(sale({ { 2, 3, 12, false } }, 36, Till));
    const qint64 movements = std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM stock_movements")));
    update(toUpdate(id, sale({ { 2, 3, 12, false } }, 36, Till)));

    EXPECT_EQ(std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM stock_movements"))), movements);
    EXPECT_DOUBLE_EQ(vault(Till), 1036);
    const QStringList queue = inDb([](db::AppDatabase &d) {
        return test::rowsAsText(
            d.connection(), QStringLiteral("SELECT http_method, operation FROM pending_syncs ORDER BY id"));
    });
    EXPECT_EQ(queue, (QStringList { QStringLiteral("POST|create"), QStringLiteral("PUT|update") }));
    const auto body = updateBody(id);
    EXPECT_EQ(body["status"], "confirmed");
    EXPECT_EQ(body["_q_moved"].dump(), R"({"cash_vault":["7"]})");
    EXPECT_FALSE(body.contains("payments"));
    EXPECT_FALSE(body.contains("id"));
    EXPECT_EQ(body["items"][0]["quantity"], 3.0);
}

TEST_F(InvoiceUpdate, MoneyCollectedByAReceiptStaysWhereItIs)
{
    // A credit sale of 100: 30 paid at the till, 50 collected later.
    const QString id = save(sale({ { 2, 10, 10, false } }, 30, Till, Customer));
    sql(QStringLiteral("INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES (?, 8, 50, 'in')"),
        { id });
    sql(QStringLiteral("UPDATE invoices SET paid_amount = 80, due_amount = 20 WHERE id = ?"), { id });
    sql(QStringLiteral("UPDATE customers SET balance = balance - 50 WHERE id = 20"));
    sql(QStringLiteral("UPDATE cash_vaults SET current_balance = current_balance + 50 WHERE id = 8"));
    const double till = vault(Till);
    const double safe = vault(Safe);

    // Now 90 paid in all: the invoice's own part grows from 30 to 40.
    update(toUpdate(id, sale({ { 2, 9, 10, false } }, 90, Till, Customer)));
    EXPECT_DOUBLE_EQ(vault(Till), till - 30 + 40);
    EXPECT_DOUBLE_EQ(vault(Safe), safe);
    // 10 + 70 due - 50 collected, then the 20 due is swapped for 0.
    EXPECT_DOUBLE_EQ(customerBalance(), 10 + 70 - 50 - 20);
    EXPECT_EQ(updateBody(id)["_q_moved"].dump(), R"({"customer":["20"],"cash_vault":["7"]})");
}

TEST_F(InvoiceUpdate, ACollectedInvoiceKeepsItsTender)
{
    const QString id = save(withSplit(sale({ { 2, 10, 10, false } }, 0, Till, Customer),
        { InvoicePaymentLine::make(Till, M::Cash, 30), InvoicePaymentLine::make(Safe, M::Card, 40) }));
    sql(QStringLiteral("INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES (?, 8, 10, 'in')"),
        { id });
    EXPECT_EQ(refusalOf(toUpdate(id, sale({ { 2, 10, 10, false } }, 70, Till, Customer))),
        QStringLiteral("split_payment.locked"));

    const QString single = save(withSplit(
        sale({ { 2, 5, 10, false } }, 0, Till, Customer), { InvoicePaymentLine::make(Safe, M::Card, 20) }));
    sql(QStringLiteral("INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES (?, 8, 10, 'in')"),
        { single });
    const QStringList before = everything();
    EXPECT_EQ(refusalOf(toUpdate(single,
                  withSplit(sale({ { 2, 5, 10, false } }, 0, Till, Customer),
                      { InvoicePaymentLine::make(Till, M::Cash, 30) }))),
        QStringLiteral("split_payment.tender_locked"));
    EXPECT_EQ(everything(), before);
}

TEST_F(InvoiceUpdate, ADraftGetsTheFullEffectsOfANewInvoice)
{
    // A draft carries rows only.
    sql(QStringLiteral(
        "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, customer_id, "
        "paid_amount, due_amount, net_total) VALUES ('d1', 'sale', 'draft', 'cash', 7, 20, 48, 0, 48)"));
    sql(QStringLiteral(
        "INSERT INTO invoice_items (invoice_id, product_id, quantity, unit_price, total, warehouse_id) "
        "VALUES ('d1', 2, 4, 12, 48, 1)"));
    update(toUpdate(QStringLiteral("d1"), sale({ { 2, 4, 12, false } }, 48, Till, Customer)));
    const QStringList edited = effects();
    const auto body = updateBody(QStringLiteral("d1"));
    EXPECT_FALSE(body.contains("_q_moved"));

    freshDatabase();
    save(sale({ { 2, 4, 12, false } }, 48, Till, Customer));
    EXPECT_EQ(edited.join(u'\n').toStdString(), effects().join(u'\n').toStdString());
}

TEST_F(InvoiceUpdate, ChecksRefuseBeforeAnythingMoves)
{
    const QString id = save(sale({ { 2, 5, 12, false } }, 60, Till, Customer));
    const QString ret = save([] {
        Doc d = sale({ { 2, 2, 12, false } }, 24, 7, 20);
        d.type = T::ReturnSale;
        return d;
    }());
    sql(QStringLiteral("UPDATE invoices SET related_invoice_id = ? WHERE id = ?"), { id, ret });
    const QStringList before = everything();

    struct Refusal {
        const char *key;
        UpdateInvoiceRequest request;
    };
    std::vector<Refusal> refusals;
    {
        UpdateInvoiceRequest r = toUpdate(id, sale({ { 2, 5, 12, false } }, 60, Till, Customer));
        r.invoiceType = T::Purchase;
        refusals.push_back({ "invoice_type_cannot_change", r });
    }
    // 17 left after the sale and the return; the sale's own 5 count again.
    refusals.push_back({ "requested_quantity_exceeds_available_stock",
        toUpdate(id, sale({ { 2, 23, 12, false } }, 276, Till, Customer)) });
    refusals.push_back({ "cannot_sell_below_purchase_price_for",
        toUpdate(id, sale({ { 2, 5, 7, false } }, 35, Till, Customer)) });
    {
        UpdateInvoiceRequest r = toUpdate(id, sale({ { 2, 5, 12, false } }, 60, Till));
        r.vaultId.reset();
        refusals.push_back({ "invoice_paid_needs_vault", r });
    }
    refusals.push_back(
        { "invoice_due_requires_party", toUpdate(id, sale({ { 2, 5, 12, false } }, 10, Till)) });
    {
        // The return's own 2 do not count against it: 5 were sold.
        Doc d = sale({ { 2, 6, 12, false } }, 72, Till, Customer);
        d.type = T::ReturnSale;
        refusals.push_back({ "return_exceeds_original_invoice", toUpdate(ret, d) });
    }
    {
        UpdateInvoiceRequest r = toUpdate(id, sale({ { 2, 5, 12, false } }, 60, Till, Customer));
        r.invoiceDate = kNow.addDays(-3);
        refusals.push_back({ "no_permission_message", r });
    }
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.key);
        EXPECT_EQ(refusalOf(refusal.request), QString::fromLatin1(refusal.key));
    }
    EXPECT_EQ(everything(), before);

    // A return of all that was sold, and a sale of all that is left, pass.
    Doc d = sale({ { 2, 5, 12, false } }, 60, Till, Customer);
    d.type = T::ReturnSale;
    EXPECT_EQ(refusalOf(toUpdate(ret, d)), QString());
    EXPECT_EQ(refusalOf(toUpdate(id, sale({ { 2, 25, 12, false } }, 300, Till, Customer))), QString());
}

TEST_F(InvoiceUpdate, AFailureInsideTheWriteLeavesTheDatabaseAsItWas)
{
    const QString id = save(sale({ { 2, 5, 12, false } }, 60, Till, Customer));
    const Doc after = sale({ { 2, 8, 12, false }, { 1, 1, 40, true } }, 50, Safe, Customer);
    const QStringList before = everything();
    for (const char *table : { "invoice_items", "cost_layer_consumptions", "cash_vaults", "customers",
             "invoice_payments", "pending_syncs" }) {
        SCOPED_TRACE(table);
        const QString trigger = QStringLiteral("CREATE TRIGGER injected BEFORE %1 ON %2 BEGIN SELECT "
                                               "RAISE(ABORT, 'injected'); END")
                                    .arg(QLatin1String(QLatin1String(table) == QLatin1String("cash_vaults")
                                                     || QLatin1String(table) == QLatin1String("customers")
                                                 ? "UPDATE"
                                                 : "INSERT"),
                                        QString::fromLatin1(table));
        sql(trigger);
        Doc split = after;
        if (QLatin1String(table) == QLatin1String("invoice_payments")) {
            split = withSplit(after,
                { InvoicePaymentLine::make(Till, M::Cash, 30), InvoicePaymentLine::make(Safe, M::Card, 20) });
        }
        EXPECT_THROW(update(toUpdate(id, split)), std::exception);
        sql(QStringLiteral("DROP TRIGGER injected"));
        EXPECT_EQ(everything(), before);
    }
    EXPECT_THROW(update(toUpdate(QStringLiteral("missing"), after)), std::runtime_error);
}

TEST_F(InvoiceUpdate, AnUnchangedVaultKeepsTheStoredRateAndAnotherVaultTakesItsOwn)
{
    multiCurrency = { true, QStringLiteral("SAR") };
    sql(QStringLiteral("INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 2)"));
    sql(QStringLiteral("UPDATE cash_vaults SET currency = 'EUR' WHERE id = 8"));
    const QString id = save(sale({ { 2, 2, 12, false } }, 24, Safe));
    sql(QStringLiteral("UPDATE currencies SET rate = 3"));

    update(toUpdate(id, sale({ { 2, 3, 12, false } }, 36, Safe)));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT currency || ' ' || exchange_rate FROM invoices WHERE id = ?"), { id }),
        db::SqlValue(QStringLiteral("EUR 2.0")));
    EXPECT_EQ(updateBody(id)["exchange_rate"], 2.0);

    sql(QStringLiteral("DELETE FROM pending_syncs"));
    update(toUpdate(id, sale({ { 2, 3, 12, false } }, 36, Till)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        scalar(QStringLiteral("SELECT exchange_rate FROM invoices WHERE id = ?"), { id })));
    EXPECT_FALSE(updateBody(id).contains("currency"));
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_DOUBLE_EQ(vault(Till), 1036);
}

TEST_F(InvoiceUpdate, APurchaseSalesDrewFromMustStillCoverThemAndTheyMoveOntoItsNewLayer)
{
    const QString purchaseId = save(purchase({ { 2, 5, 10, false } }));
    // 20 units came before it: this sale draws 2 of its 5.
    const QString saleId = save(sale({ { 2, 22, 12, false } }, 264, Till));
    const QStringList before = everything();

    QStringList args;
    EXPECT_EQ(refusalOf(toUpdate(purchaseId, purchase({ { 2, 1, 10, false } })), &args),
        QStringLiteral("invoice_purchase_below_drawn"));
    EXPECT_EQ(everything(), before);

    EXPECT_EQ(refusalOf(toUpdate(purchaseId, purchase({ { 2, 3, 11, false } }))), QString());
    EXPECT_DOUBLE_EQ(stock(2), 1);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT SUM(quantity) FROM cost_layer_consumptions WHERE invoice_id = ?"),
            { saleId }),
        22);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT printf('%.1f %.1f %.1f', unit_cost, quantity, remaining_quantity) FROM "
                              "cost_layers WHERE source_id = ?"),
            { purchaseId }),
        db::SqlValue(QStringLiteral("11.0 3.0 1.0")));
}

// A sale return brings stock in as layers like a purchase: later sales that drew from them keep
// their draws through an edit, and the return cannot be cancelled or deleted under them.
TEST_F(InvoiceUpdate, ASaleReturnLaterSalesDrewFromKeepsTheirDraws)
{
    permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
        QStringLiteral("invoices.cancel"), QStringLiteral("invoices.delete") });
    save(sale({ { 2, 20, 12, false } }, 240, Till));
    Doc giveBack;
    giveBack.type = T::ReturnSale;
    giveBack.lines = { { 2, 2, 12, false } };
    giveBack.customer = Customer;
    const QString returnId = save(giveBack);
    const QString saleId = save(sale({ { 2, 2, 12, false } }, 24, Till));
    const QStringList before = everything();

    InvoiceStatusService::Inputs in;
    in.database = database.get();
    in.registry = &registry.registry();
    in.store = &registry.store();
    in.costing = test::offlineDevice();
    auto status = std::make_shared<InvoiceStatusService>(std::move(in));
    const auto refusal = [](QCoro::Task<void> task) {
        try {
            test::await(std::move(task));
        } catch (const UserFacingException &e) {
            return e.key();
        }
        return QString();
    };
    EXPECT_EQ(refusal(status->updateInvoiceStatus(returnId, QStringLiteral("cancelled"))),
        QStringLiteral("invoice_purchase_drawn"));
    EXPECT_EQ(refusal(status->deleteInvoice(returnId)), QStringLiteral("invoice_purchase_drawn"));
    giveBack.lines = { { 2, 1, 12, false } };
    EXPECT_EQ(refusalOf(toUpdate(returnId, giveBack)), QStringLiteral("invoice_purchase_below_drawn"));
    EXPECT_EQ(everything(), before);

    giveBack.lines = { { 2, 4, 12, false } };
    EXPECT_EQ(refusalOf(toUpdate(returnId, giveBack)), QString());
    EXPECT_DOUBLE_EQ(stock(2), 2);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT SUM(quantity) FROM cost_layers WHERE source_id = ?"), { returnId }), 4);
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT SUM(c.quantity) FROM cost_layer_consumptions c JOIN cost_layers l "
                            "ON l.id = c.layer_id WHERE c.invoice_id = ?"),
            { saleId }),
        2);
}

// Money collected before an edit cannot be taken back, so an edit can leave a document paid
// above its total; deleting it then takes off exactly what it still put on the balance.
TEST_F(InvoiceUpdate, DeletingADocumentPaidAboveItsTotalLeavesOnlyItsReceiptsOnTheBalance)
{
    permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
        QStringLiteral("invoices.delete") });
    Doc bought = purchase({ { 2, 5, 8, false } });
    bought.method = M::Deferred;
    const QString id = save(bought);
    const double start = supplierBalance() - 40;
    sql(QStringLiteral("INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES (?, 8, 28, 'out')"),
        { id });
    sql(QStringLiteral("UPDATE invoices SET paid_amount = 28, due_amount = 12 WHERE id = ?"), { id });
    sql(QStringLiteral("UPDATE suppliers SET balance = balance - 28 WHERE id = 30"));

    Doc smaller = purchase({ { 2, 2, 9, false } });
    smaller.paid = 28;
    smaller.vault = Safe;
    update(toUpdate(id, smaller));
    EXPECT_DOUBLE_EQ(supplierBalance(), start);

    InvoiceStatusService::Inputs in;
    in.database = database.get();
    in.registry = &registry.registry();
    in.store = &registry.store();
    in.costing = test::offlineDevice();
    auto status = std::make_shared<InvoiceStatusService>(std::move(in));
    test::await(status->deleteInvoice(id));
    EXPECT_DOUBLE_EQ(supplierBalance(), start - 28);
}

} // namespace invoice_update_test
} // namespace
