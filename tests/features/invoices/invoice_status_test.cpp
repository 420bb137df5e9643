#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_hooks.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "support/test_registry.h"

#include <nlohmann/json.hpp>

namespace {
namespace invoice_status_test {

using namespace korvo;

// Names what it was asked; refuses while `refuse` is set.
class RecordingVanGuard : public InvoiceVanGuard {
public:
    QStringList asked;
    bool refuse = false;

    static QString day(const QDateTime &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

    QCoro::Task<std::optional<QDateTime>> admitNewInvoice(QDateTime, std::vector<std::optional<qint64>>,
        QString, InvoiceTypeModel, std::optional<qint64>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QDateTime>> admitInvoiceEdit(QDateTime storedDate,
        std::vector<std::optional<qint64>> warehouses, QString paymentType, QDateTime date,
        std::optional<qint64> vaultId, InvoiceTypeModel type, std::optional<qint64> storedVaultId) override
    {
        QStringList places;
        for (const auto &w : warehouses) {
            places.append(w ? QString::number(*w) : QStringLiteral("-"));
        }
        asked.append(
            QStringLiteral("edit %1 %2 %3 [%4] %5 %6 %7")
                .arg(day(storedDate), day(date), paymentType, places.join(u','), invoice_type::value(type),
                    QString::number(vaultId.value_or(0)), QString::number(storedVaultId.value_or(0))));
        if (refuse) {
            throw UserFacingException(QStringLiteral("vans.gate.day_closed"));
        }
        co_return std::nullopt;
    }
    std::optional<bool> negativeStockAllowed() const override { return std::nullopt; }
    QCoro::Task<void> admitChange(std::optional<QDateTime> date, std::optional<qint64> vaultId) override
    {
        asked.append(QStringLiteral("change %1 %2")
                         .arg(date ? day(*date) : QStringLiteral("-"), QString::number(vaultId.value_or(0))));
        if (refuse) {
            throw UserFacingException(QStringLiteral("vans.gate.day_closed"));
        }
        co_return;
    }
};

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
        in.vanGuard = vanGuard;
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
    std::shared_ptr<RecordingVanGuard> vanGuard;
};

TEST_F(InvoiceStatus, TheVanGuardAdmitsEachChangeBeforeAnythingIsWritten)
{
    vanGuard = std::make_shared<RecordingVanGuard>();
    storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
    storedSale(QStringLiteral("d1"), QStringLiteral("draft"), QStringLiteral("cash"), 100, 0, Safe);
    storedSale(QStringLiteral("q1"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
    sql(QStringLiteral("UPDATE invoices SET invoice_type = 'offer' WHERE id = 'q1'"));
    sql(QStringLiteral("UPDATE invoices SET invoice_date = %1")
            .arg(QDateTime(QDate(2026, 3, 9), QTime(10, 0)).toSecsSinceEpoch()));
    auto svc = service();

    // A refusal reaches the caller as the guard gave it, and nothing moves.
    vanGuard->refuse = true;
    EXPECT_EQ(refusalOf(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("cancelled"))),
        QStringLiteral("vans.gate.day_closed"));
    EXPECT_EQ(refusalOf(svc.deleteInvoice(QStringLiteral("s1"))), QStringLiteral("vans.gate.day_closed"));
    EXPECT_EQ(refusalOf(svc.updateInvoiceStatus(QStringLiteral("d1"), QStringLiteral("confirmed"))),
        QStringLiteral("vans.gate.day_closed"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(count(QStringLiteral("invoices")), 3);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(stock(2), 6);

    // A draft is confirmed as an edit of itself; a quotation is not guarded.
    vanGuard->refuse = false;
    vanGuard->asked.clear();
    run(svc.updateInvoiceStatus(QStringLiteral("d1"), QStringLiteral("confirmed")));
    run(svc.deleteInvoice(QStringLiteral("q1")));
    run(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("cancelled")));
    EXPECT_EQ(vanGuard->asked,
        (QStringList { QStringLiteral("edit 2026-03-09 2026-03-09 cash [1] sale 8 8"),
            QStringLiteral("change 2026-03-09 7") }));
}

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

class OnlineOnly : public db::SyncStrategy {
public:
    bool isHybrid() const override { return false; }
    bool isOfflineOnly() const override { return false; }
    bool isOnlineOnly() const override { return true; }
};

// Accepts every send at once and names what it sent.
class AcceptingQueue : public sync::ImmediatePushQueue {
public:
    db::AppDatabase *db = nullptr;
    QStringList sent;

    QCoro::Task<void> pushPendingNow(qint64 outboxId) override
    {
        db::AppDatabase *database = db;
        auto sending = database->run([database, outboxId](db::Connection &) {
            const auto row = database->syncDao().getPendingById(outboxId);
            database->syncDao().deletePendingSync(outboxId);
            return row ? row->httpMethod + u' ' + row->endpoint : QString();
        });
        sent.append(co_await std::move(sending));
    }
    void showUnconfirmedToast() override { }
    QCoro::Task<void> undoRejected(const db::PendingSync &) override { co_return; }
    bool answerMayBeLost(const std::exception_ptr &) const override { return false; }
};

TEST_F(InvoiceStatus, OnlineOnlyTheRequestIsSentBeforeTheChangeReturns)
{
    db::SyncHooks hooks;
    hooks.strategy = [] { return std::make_shared<const OnlineOnly>(); };
    inDb([&hooks](db::AppDatabase &d) { d.syncDao().setHooks(hooks); });
    auto queue = std::make_shared<AcceptingQueue>();
    queue->db = database.get();
    storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
    storedSale(QStringLiteral("s2"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);

    InvoiceStatusService::Inputs in;
    in.database = database.get();
    in.registry = &registry.registry();
    in.store = &registry.store();
    in.costing = test::offlineDevice();
    in.outbox = std::make_shared<sync::OutboxWriter>(*database, queue);
    InvoiceStatusService svc(std::move(in));
    run(svc.updateInvoiceStatus(QStringLiteral("s1"), QStringLiteral("cancelled")));
    run(svc.deleteInvoice(QStringLiteral("s2")));
    EXPECT_EQ(queue->sent,
        (QStringList { QStringLiteral("POST /invoices/s1/cancel"), QStringLiteral("DELETE /invoices") }));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

// ---- delete-all

class Settled : public SettledVanDays {
public:
    bool covers = false;
    QCoro::Task<bool> coverAnyInvoice() override { co_return covers; }
};

class ThrowingGuard : public db::SyncWriteGuard {
public:
    void check() override { throw std::runtime_error("queue refused"); }
};

class DeleteAll : public InvoiceStatus {
protected:
    DeleteAll()
    {
        permissions->setPermissions({ QStringLiteral("invoices.delete") });
        // A deferred sale of 100: 30 paid at the till, 50 collected later into the safe, 20 due.
        storedSale(QStringLiteral("s1"), QStringLiteral("confirmed"), QStringLiteral("deferred"), 80, 20);
        sql(QStringLiteral(
            "INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES ('s1', 8, 50, 'in')"));
        // A cash sale of one unit taken from the back warehouse.
        storedSale(QStringLiteral("s2"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
        sql(QStringLiteral(
            "UPDATE invoice_items SET quantity = 1, warehouse_id = 2 WHERE invoice_id = 's2'"));
        inDb([](db::AppDatabase &d) {
            d.productStocksDao().updateStock(2, 1, 6);
            d.productStocksDao().updateStock(2, 2, 4);
        });
        storedSale(QStringLiteral("d1"), QStringLiteral("draft"), QStringLiteral("cash"), 100, 0);
        storedSale(QStringLiteral("q1"), QStringLiteral("confirmed"), QStringLiteral("cash"), 100, 0);
        sql(QStringLiteral("UPDATE invoices SET invoice_type = 'offer' WHERE id = 'q1'"));
        inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 6); });
    }
    InvoiceStatusService service()
    {
        InvoiceStatusService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.vanDays = vanDays;
        in.drain = [this]() -> QCoro::Task<void> {
            ++drains;
            if (serverTakes) {
                sql(QStringLiteral("DELETE FROM pending_syncs"));
            }
            co_return;
        };
        in.pullAgain = [this](QString key) -> QCoro::Task<void> {
            pulled.append(key);
            if (key == failingPull) {
                throw std::runtime_error("offline");
            }
            co_return;
        };
        return InvoiceStatusService(std::move(in));
    }
    QString deleteAll()
    {
        auto svc = service();
        return refusalOf(svc.deleteAllInvoices());
    }
    // What a wipe must leave alone when it is refused or fails.
    void expectUntouched()
    {
        EXPECT_EQ(count(QStringLiteral("invoices")), 4);
        EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
        EXPECT_DOUBLE_EQ(vault(Till), 1000);
        EXPECT_DOUBLE_EQ(customerBalance(), 10);
        EXPECT_DOUBLE_EQ(stock(2, 1), 6);
        EXPECT_DOUBLE_EQ(stock(2, 2), 4);
    }

    std::shared_ptr<Settled> vanDays = std::make_shared<Settled>();
    bool serverTakes = false;
    int drains = 0;
    QStringList pulled;
    QString failingPull;
};

TEST_F(DeleteAll, EachConfirmedInvoiceIsUndoneAsItsOwnDeletionWouldBeWithOneRequest)
{
    EXPECT_EQ(deleteAll(), QString());

    // The till gives back what the invoices paid at the till (30 + 100); the 50 collected later
    // stay in the safe with their receipt; the customer loses the 20 due and the 50 collected.
    EXPECT_DOUBLE_EQ(vault(Till), 1000 - 130);
    EXPECT_DOUBLE_EQ(vault(Safe), 500);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 70);
    // Stock goes back to the warehouses it left; the draft and the quotation move nothing.
    EXPECT_DOUBLE_EQ(stock(2, 1), 10);
    EXPECT_DOUBLE_EQ(stock(2, 2), 5);
    for (const char *table : { "invoices", "invoice_items", "invoice_payments" }) {
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    }
    EXPECT_EQ(count(QStringLiteral("receipts")), 1);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral(
                  "SELECT http_method || ' ' || endpoint || ' ' || entity_type || ' ' || local_id || ' ' || "
                  "operation || ' ' || payload || ' ' || (server_id IS NULL) FROM pending_syncs"))),
        QStringLiteral("DELETE /invoices invoice all delete_all {} 1"));
    EXPECT_EQ(drains, 1);
    // The request is still waiting (no server took it): nothing is pulled.
    EXPECT_TRUE(pulled.isEmpty());
}

TEST_F(DeleteAll, ARequestThatCannotBeQueuedLeavesEveryInvoiceAndEffect)
{
    db::SyncHooks hooks;
    hooks.writeGuard = std::make_shared<ThrowingGuard>();
    inDb([&hooks](db::AppDatabase &d) { d.syncDao().setHooks(hooks); });
    EXPECT_EQ(deleteAll(), QStringLiteral("failed_to_delete_invoice"));
    expectUntouched();
    EXPECT_EQ(drains, 0);
}

TEST_F(DeleteAll, RefusalsComeFirstAndWriteNothing)
{
    vanDays->covers = true;
    EXPECT_EQ(deleteAll(), QStringLiteral("vans.gate.day_closed"));
    vanDays->covers = false;

    // A purchase of user 1 from which another user's sale drew stock.
    test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, user_id) VALUES ('p1', 'purchase', "
                       "'confirmed', 1), ('o1', 'sale', 'confirmed', 2)"));
    sql(QStringLiteral("INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                       "source_type, source_id, received_at) VALUES ('l1', 2, 8, 5, 3, 'purchase', 'p1', "
                       "'2026-01-01T00:00:00')"));
    sql(QStringLiteral("INSERT INTO cost_layer_consumptions (layer_id, invoice_id, quantity, unit_cost, "
                       "consumed_at) VALUES ('l1', 'o1', 2, 8, '2026-01-02T00:00:00')"));
    EXPECT_EQ(deleteAll(), QStringLiteral("invoice_purchase_drawn"));
    sql(QStringLiteral("DELETE FROM invoices WHERE id IN ('p1', 'o1')"));
    permissions->setPermissions({});
    EXPECT_EQ(deleteAll(), QStringLiteral("no_permission_message"));
    expectUntouched();
}

TEST_F(DeleteAll, OnceTheServerTookTheRequestTheSixListsArePulledInOrderUntilOneFails)
{
    serverTakes = true;
    EXPECT_EQ(deleteAll(), QString());
    EXPECT_EQ(pulled,
        (QStringList { QStringLiteral("invoices"), QStringLiteral("receipts"), QStringLiteral("products"),
            QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("cash_vaults") }));

    pulled.clear();
    failingPull = QStringLiteral("products");
    EXPECT_EQ(deleteAll(), QString());
    EXPECT_EQ(pulled,
        (QStringList { QStringLiteral("invoices"), QStringLiteral("receipts"), QStringLiteral("products") }));
}

} // namespace invoice_status_test
} // namespace
