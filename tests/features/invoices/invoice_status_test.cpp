#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "support/test_registry.h"

#include <nlohmann/json.hpp>

namespace {
namespace invoice_status_test {

using namespace korvo;

class InvoiceStatus : public test::InvoiceFixture {
protected:
    InvoiceStatus()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.cancel"), QStringLiteral("invoices.delete"),
            QStringLiteral("invoices.edit") });
        addProduct(2, 8);
        inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 10); });
    }
    InvoiceStatusService service()
    {
        InvoiceStatusService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        return InvoiceStatusService(std::move(in));
    }
    // A sale of 4 units from warehouse 1 as the save leaves it.
    void storedSale(const QString &id, const QString &status, const QString &paymentType, double paid,
        double due, std::optional<qint64> vaultId = Till)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, customer_id, "
                "paid_amount, due_amount, net_total) VALUES (?, 'sale', ?, ?, ?, 20, ?, ?, 100)"),
            { id, status, paymentType, vaultId ? db::SqlValue(*vaultId) : db::SqlValue(), paid, due });
        sql(QStringLiteral("INSERT INTO invoice_items (invoice_id, product_id, quantity, warehouse_id) "
                           "VALUES (?, 2, 4, 1)"),
            { id });
        if (status == QStringLiteral("confirmed")) {
            inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 6); });
        }
    }
    void run(QCoro::Task<void> task) { test::await(std::move(task)); }
    QString refusalOf(QCoro::Task<void> task)
    {
        try {
            run(std::move(task));
        } catch (const UserFacingException &e) {
            return e.key();
        }
        return QString();
    }
    nlohmann::ordered_json request(QString *endpoint = nullptr)
    {
        if (endpoint) {
            *endpoint = std::get<QString>(
                scalar(QStringLiteral("SELECT http_method || ' ' || endpoint FROM pending_syncs")));
        }
        return nlohmann::ordered_json::parse(
            std::get<QString>(scalar(QStringLiteral("SELECT payload FROM pending_syncs"))).toStdString());
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
};

TEST_F(InvoiceStatus, CancellingKeepsCollectedMoneyInTheVaultButTakesItOffTheBalance)
{
    // A credit sale of 100: 30 paid at the till, 50 collected later, 20 still due.
    storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("deferred"), 80, 20);
    sql(QStringLiteral(
        "INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES ('s1', 8, 50, 'in')"));
    auto svc = service();
    run(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("cancelled")));

    EXPECT_DOUBLE_EQ(vault(Till), 970);
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 70);
    EXPECT_DOUBLE_EQ(stock(2), 10);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT status FROM invoices")), db::SqlValue(QStringLiteral("cancelled")));
    QString endpoint;
    const auto body = request(&endpoint);
    EXPECT_EQ(endpoint, QStringLiteral("POST /invoices/s1/cancel"));
    EXPECT_EQ(body.dump(), R"({"_q_moved":{"customer":["20"],"cash_vault":["7"]}})");
}

TEST_F(InvoiceStatus, ASplitSaleGivesEachVaultItsLineBack)
{
    storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("card"), 100, 0);
    sql(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) VALUES "
                       "('p1', 's1', 7, 'cash', 30), ('p2', 's1', 8, 'card', 70)"));
    auto svc = service();
    run(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("cancelled")));
    EXPECT_DOUBLE_EQ(vault(Till), 970);
    EXPECT_DOUBLE_EQ(vault(Safe), 430);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_EQ(request()["_q_moved"]["cash_vault"], nlohmann::ordered_json::parse(R"(["7","8"])"));
}

TEST_F(InvoiceStatus, AnInvoiceWithoutAVaultStillHasItsStockAndBalanceUndone)
{
    storedSale(
        QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("deferred"), 0, 100, std::nullopt);
    auto svc = service();
    run(svc.deleteInvoice(QStringLiteral("s1")));
    EXPECT_DOUBLE_EQ(stock(2), 10);
    EXPECT_DOUBLE_EQ(customerBalance(), -90);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_EQ(count(QStringLiteral("invoice_items")), 0);
    QString endpoint;
    request(&endpoint);
    EXPECT_EQ(endpoint, QStringLiteral("DELETE /invoices"));
}

TEST_F(InvoiceStatus, DraftsMoveNothingAndAConfirmedInvoiceNeverGoesBackToDraft)
{
    storedSale(QStringLiteral("d1"), QStringLiteral("draft"), QStringLiteral("cash"), 100, 0);
    auto svc = service();
    run(svc.updateInvoiceStatus(QStringLiteral("d1"), QStringLiteral("cancelled")));
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(stock(2), 10);
    EXPECT_EQ(request().dump(), "{}");

    storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
    EXPECT_EQ(refusalOf(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("draft"))),
        QStringLiteral("invoice_confirmed_cannot_be_draft"));
    permissions->setPermissions({});
    EXPECT_EQ(refusalOf(svc.deleteInvoice(QStringLiteral("s1"))), QStringLiteral("no_permission_message"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
}

TEST_F(InvoiceStatus, ConfirmingADraftAppliesTheFullEffectsOfANewInvoice)
{
    storedSale(QStringLiteral("d1"), QStringLiteral("draft"), QStringLiteral("deferred"), 60, 40);
    sql(QStringLiteral("UPDATE invoice_items SET unit_price = 25, total = 100 WHERE invoice_id = 'd1'"));
    auto svc = service();
    run(svc.updateInvoiceStatus(QStringLiteral("d1"), QStringLiteral("confirmed")));
    EXPECT_DOUBLE_EQ(vault(Till), 1060);
    EXPECT_DOUBLE_EQ(customerBalance(), 50);
    EXPECT_DOUBLE_EQ(stock(2), 6);
    // Costed at the product's purchase price of 8: (25 - 8) x 4.
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT profit FROM invoice_items")), 68);
    QString endpoint;
    EXPECT_EQ(request(&endpoint).dump(),
        R"({"status":"confirmed","_q_moved":{"customer":["20"],"cash_vault":["7"]}})");
    EXPECT_EQ(endpoint, QStringLiteral("PUT /invoices"));

    // Stock is checked again under the write.
    storedSale(QStringLiteral("d2"), QStringLiteral("draft"), QStringLiteral("cash"), 100, 0);
    sql(QStringLiteral("UPDATE invoice_items SET quantity = 7 WHERE invoice_id = 'd2'"));
    EXPECT_EQ(refusalOf(svc.updateInvoiceStatus(QStringLiteral("d2"), QStringLiteral("confirmed"))),
        QStringLiteral("failed_to_update_invoice_status"));
    EXPECT_DOUBLE_EQ(stock(2), 6);
}

TEST_F(InvoiceStatus, AFailureInsideTheWriteIsWrappedAndLeavesNothing)
{
    auto svc = service();
    EXPECT_EQ(refusalOf(svc.updateInvoiceStatus(QStringLiteral("missing"), QStringLiteral("cancelled"))),
        QStringLiteral("failed_to_update_invoice_status"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

} // namespace invoice_status_test
} // namespace
