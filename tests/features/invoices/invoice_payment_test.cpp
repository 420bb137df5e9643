#include "core/errors/user_facing_exception.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/outbox_writer.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_hooks.h"
#include "features/invoices/data/services/invoice_payment_service.h"
#include "features/invoices/invoice_fixture.h"
#include "support/test_registry.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {
namespace invoice_payment_test {

using namespace korvo;
using json = nlohmann::ordered_json;

// Shifts kept in memory: the open shift of each user and of each vault.
class FakeShifts : public PaymentShifts {
public:
    QHash<qint64, db::Shift> byUser;
    QHash<qint64, db::Shift> byVault;

    QCoro::Task<std::optional<db::Shift>> currentOpenShift(qint64 userId) override
    {
        co_return byUser.contains(userId) ? std::optional<db::Shift>(byUser.value(userId)) : std::nullopt;
    }
    QCoro::Task<std::optional<db::Shift>> openShiftForVault(qint64 vaultId) override
    {
        co_return byVault.contains(vaultId) ? std::optional<db::Shift>(byVault.value(vaultId)) : std::nullopt;
    }
};

db::Shift shift(qint64 id, qint64 vaultId)
{
    db::Shift s;
    s.id = id;
    s.cashVaultId = vaultId;
    return s;
}

class InvoicePayment : public test::InvoiceFixture {
protected:
    InvoicePayment()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.edit") });
        signIn(true);
    }
    void signIn(bool admin)
    {
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        test::await(registry.store().write(QStringLiteral("isAdmin"), admin));
        test::await(scope.refresh());
    }
    InvoicePaymentService service()
    {
        InvoicePaymentService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.scope = &scope;
        in.shifts = shifts;
        in.multiCurrency = [this] { return multiCurrency; };
        return InvoicePaymentService(std::move(in));
    }
    // A confirmed credit document of 100 as the save leaves it.
    void stored(const QString &id, const QString &type, const QString &paymentType, double paid,
        std::optional<qint64> vaultId = Till)
    {
        const bool customerSide = type == u"sale" || type == u"return_sale";
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, customer_id, "
                "supplier_id, paid_amount, due_amount, net_total, current_balance) "
                "VALUES (?, ?, 'confirmed', ?, ?, ?, ?, ?, ?, 100, 110)"),
            { id, type, paymentType, vaultId ? db::SqlValue(*vaultId) : db::SqlValue(),
                customerSide ? db::SqlValue(Customer) : db::SqlValue(),
                customerSide ? db::SqlValue() : db::SqlValue(Supplier), paid, 100 - paid });
    }
    void pay(const QString &id, double amount, std::optional<qint64> vaultId = std::nullopt)
    {
        auto svc = service();
        test::await(svc.payInvoiceAmount(id, vaultId, amount));
    }
    // The refusal's key and arguments, or nothing when the payment went through.
    QStringList refusalOf(const QString &id, double amount, std::optional<qint64> vaultId = std::nullopt)
    {
        try {
            pay(id, amount, vaultId);
        } catch (const UserFacingException &e) {
            return QStringList { e.key() } + e.args();
        }
        return {};
    }
    std::vector<std::pair<QString, json>> outbox()
    {
        std::vector<std::pair<QString, json>> rows;
        const QStringList lines = inDb([](db::AppDatabase &d) {
            QStringList out;
            for (const db::PendingSync &row :
                d.pendingSyncs().select(d.connection(), QStringLiteral("ORDER BY id"))) {
                out << QString::number(row.id) + u' ' + row.httpMethod + u' ' + row.endpoint + u'\n'
                        + row.payload;
            }
            return out;
        });
        for (const QString &line : lines) {
            const qsizetype cut = line.indexOf(u'\n');
            rows.emplace_back(line.left(cut), json::parse(line.mid(cut + 1).toStdString()));
        }
        return rows;
    }
    QString invoiceText(const QString &id)
    {
        return std::get<QString>(
            scalar(QStringLiteral("SELECT payment_type || ' ' || paid_amount || ' ' || "
                                  "due_amount || ' ' || current_balance FROM invoices WHERE id = ?"),
                { id }));
    }
    bool nothingWritten()
    {
        return count(QStringLiteral("receipts")) == 0 && count(QStringLiteral("pending_syncs")) == 0
            && vault(Till) == 1000 && customerBalance() == 10;
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    UserAccessScope scope { *database, registry.store(), *permissions };
    std::shared_ptr<FakeShifts> shifts = std::make_shared<FakeShifts>();
    MultiCurrency multiCurrency;
};

TEST_F(InvoicePayment, APartPaymentOfASaleIsOneReceiptAndTwoLinkedRequests)
{
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    pay(QStringLiteral("s1"), 40);

    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 40.0 60.0 70.0"));
    EXPECT_DOUBLE_EQ(vault(Till), 1040);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 40);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral(
                  "SELECT type || ' ' || source_type || ' ' || source_id || ' ' || amount || ' ' || vault_id "
                  "|| ' ' "
                  "|| payment_method || ' ' || user_id || ' ' || (currency IS NULL) FROM receipts"))),
        QStringLiteral("in customer 20 40.0 7 cash 1 1"));

    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 2U);
    const QString payRow = rows[0].first.section(u' ', 0, 0);
    EXPECT_EQ(rows[0].first.section(u' ', 1), QStringLiteral("POST /invoices/s1/pay"));
    json pay = rows[0].second;
    pay.erase("client_uuid");
    EXPECT_EQ(pay.dump(),
        R"({"amount":40.0,"paid_amount":40.0,"due_amount":60.0,"payment_type":"deferred",)"
        R"("vault_id":7,"_q_moved":{"customer":["20"],"cash_vault":["7"]}})");
    EXPECT_EQ(rows[1].first.section(u' ', 1), QStringLiteral("POST /receipts"));
    json receipt = rows[1].second;
    receipt.erase("client_uuid");
    ASSERT_TRUE(receipt.contains("receipt_date"));
    receipt.erase("receipt_date");
    EXPECT_EQ(receipt.dump(),
        R"({"vault_id":7,"invoice_id":"s1","type":"in","source_type":"customer","source_id":20,"amount":40.0,)"
        R"("payment_method":"cash","shift_id":null,"update_invoice":false,"update_vault":false,)"
        R"("update_balance":false,"_q_pay_row":)"
            + payRow.toStdString() + "}");
}

struct Collection {
    const char *name;
    double paidBefore;
    double amount;
    // A stored split tender of the invoice: its largest method names a settled invoice.
    bool cardLine;
    const char *invoiceAfter;
    double dueSent;
};

class Collections : public InvoicePayment, public ::testing::WithParamInterface<Collection> { };

TEST_P(Collections, PaidDueAndTypeAfter)
{
    const Collection &c = GetParam();
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), c.paidBefore);
    if (c.cardLine) {
        sql(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) VALUES "
                           "('p1', 's1', 8, 'card', 30), ('p2', 's1', 7, 'cash', 10)"));
    }
    pay(QStringLiteral("s1"), c.amount);
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QString::fromUtf8(c.invoiceAfter));
    EXPECT_DOUBLE_EQ(outbox().front().second["due_amount"].get<double>(), c.dueSent);
    EXPECT_DOUBLE_EQ(vault(Till), 1000 + c.amount);
}

INSTANTIATE_TEST_SUITE_P(Cases, Collections,
    ::testing::Values(Collection { "rest_settles_as_cash", 40, 60, false, "cash 100.0 0.0 50.0", 0 },
        Collection { "more_than_due_stores_no_due", 40, 70, false, "cash 110.0 0.0 40.0", 0 },
        Collection { "settled_split_takes_largest_line", 40, 60, true, "card 100.0 0.0 50.0", 0 },
        Collection { "cents_add_up", 99.9, 0.1, false, "cash 100.0 0.0 109.9", 0 },
        Collection { "still_owing", 0, 99.99, false, "deferred 99.99 0.01 10.01", 0.01 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InvoicePayment, APurchasePaymentLeavesTheVaultAndLowersWhatTheShopOwes)
{
    stored(QStringLiteral("p1"), QStringLiteral("purchase"), QStringLiteral("deferred"), 0);
    pay(QStringLiteral("p1"), 25);
    EXPECT_DOUBLE_EQ(vault(Till), 975);
    EXPECT_DOUBLE_EQ(supplierBalance(), -25);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT type || ' ' || source_type FROM receipts"))),
        QStringLiteral("out supplier"));
    EXPECT_EQ(outbox().front().second["_q_moved"].dump(), R"({"supplier":["30"],"cash_vault":["7"]})");
}

TEST_F(InvoicePayment, AForeignInvoiceIsPaidInItsCurrencyAndMovesTheBalanceByTheBaseAmount)
{
    multiCurrency = { true, QStringLiteral("SAR") };
    sql(QStringLiteral("INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 4)"));
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (9, 'Euros', 0, 'EUR')"));
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0, 9);
    sql(QStringLiteral("UPDATE invoices SET currency = 'EUR', exchange_rate = 4 WHERE id = 's1'"));

    // The till is in the base currency, so the euro vault is the only one offered.
    pay(QStringLiteral("s1"), 10);
    EXPECT_DOUBLE_EQ(vault(9), 10);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 40);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT currency || ' ' || exchange_rate || ' ' || "
                                                      "applied_amount || ' ' || amount FROM receipts"))),
        QStringLiteral("EUR 4.0 40.0 10.0"));
    const auto rows = outbox();
    EXPECT_DOUBLE_EQ(rows[0].second["exchange_rate"].get<double>(), 4);
    EXPECT_EQ(rows[1].second["applied_amount"], json(40.0));
    EXPECT_EQ(rows[1].second["currency"], json("EUR"));
}

TEST_F(InvoicePayment, RefusalsWriteNothing)
{
    stored(QStringLiteral("c1"), QStringLiteral("sale"), QStringLiteral("cash"), 100);
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    stored(QStringLiteral("x1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    sql(QStringLiteral("UPDATE invoices SET status = 'cancelled' WHERE id = 'x1'"));

    const QString wrapped = QStringLiteral("failed_to_pay_due_amount");
    EXPECT_EQ(
        refusalOf(QStringLiteral("c1"), 10), (QStringList { wrapped, l10n::text(u"invoice_not_credit") }));
    EXPECT_EQ(
        refusalOf(QStringLiteral("nope"), 10), (QStringList { wrapped, l10n::text(u"invoice_not_found") }));
    EXPECT_EQ(refusalOf(QStringLiteral("x1"), 10).value(0), wrapped);
    for (const double amount : { 0.0, -5.0, std::nan("") }) {
        EXPECT_EQ(refusalOf(QStringLiteral("s1"), amount),
            QStringList { QStringLiteral("invoice_pay.amount_required") });
    }
    EXPECT_EQ(refusalOf(QStringLiteral("s1"), 10, 99),
        QStringList { QStringLiteral("invoice_pay.vault_not_allowed") });
    // A cashier without the right.
    signIn(false);
    permissions->setPermissions({});
    EXPECT_EQ(refusalOf(QStringLiteral("s1"), 10), QStringList { QStringLiteral("no_permission_message") });
    EXPECT_TRUE(nothingWritten());
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 0.0 100.0 110.0"));
}

TEST_F(InvoicePayment, ACustomerTheDeviceNoLongerHoldsRefusesThePayment)
{
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    sql(QStringLiteral("UPDATE invoices SET customer_id = 77 WHERE id = 's1'"));
    // Its create still waits in the outbox, so the server has not accepted the party either.
    sql(QStringLiteral(
        "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
        "http_method, status, retry_count, created_at, updated_at) VALUES ('invoice', 's1', 'create', "
        "'{}', '/invoices', 'POST', 'pending', 0, '2026-01-01T00:00:00', '2026-01-01T00:00:00')"));
    EXPECT_EQ(
        refusalOf(QStringLiteral("s1"), 10), QStringList { QStringLiteral("customer_no_longer_exists") });
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
}

class OfflineOnly : public db::SyncStrategy {
public:
    bool isHybrid() const override { return false; }
    bool isOfflineOnly() const override { return true; }
    bool isOnlineOnly() const override { return false; }
};

TEST_F(InvoicePayment, OfflineOnlyTheCollectionStandsWithoutRequests)
{
    db::SyncHooks hooks;
    hooks.strategy = [] { return std::make_shared<const OfflineOnly>(); };
    inDb([&hooks](db::AppDatabase &d) { d.syncDao().setHooks(hooks); });
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    pay(QStringLiteral("s1"), 40);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(count(QStringLiteral("receipts")), 1);
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 40.0 60.0 70.0"));
    EXPECT_DOUBLE_EQ(vault(Till), 1040);
}

class OnlineOnly : public db::SyncStrategy {
public:
    bool isHybrid() const override { return false; }
    bool isOfflineOnly() const override { return false; }
    bool isOnlineOnly() const override { return true; }
};

// Accepts every send at once.
class AcceptingQueue : public sync::ImmediatePushQueue {
public:
    db::AppDatabase *db = nullptr;
    std::vector<QString> sent;

    QCoro::Task<void> pushPendingNow(qint64 outboxId) override
    {
        db::AppDatabase *database = db;
        auto sending = database->run([database, outboxId](db::Connection &) {
            const auto row = database->syncDao().getPendingById(outboxId);
            database->syncDao().deletePendingSync(outboxId);
            return row ? row->endpoint : QString();
        });
        sent.push_back(co_await std::move(sending));
    }
    void showUnconfirmedToast() override { }
    QCoro::Task<void> undoRejected(const db::PendingSync &) override { co_return; }
    bool answerMayBeLost(const std::exception_ptr &) const override { return false; }
};

TEST_F(InvoicePayment, OnlineOnlyBothRequestsAreSentBeforeThePaymentReturns)
{
    db::SyncHooks hooks;
    hooks.strategy = [] { return std::make_shared<const OnlineOnly>(); };
    inDb([&hooks](db::AppDatabase &d) { d.syncDao().setHooks(hooks); });
    auto queue = std::make_shared<AcceptingQueue>();
    queue->db = database.get();
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);

    InvoicePaymentService::Inputs in;
    in.database = database.get();
    in.registry = &registry.registry();
    in.store = &registry.store();
    in.scope = &scope;
    in.outbox = std::make_shared<sync::OutboxWriter>(*database, queue);
    InvoicePaymentService svc(std::move(in));
    test::await(svc.payInvoiceAmount(QStringLiteral("s1"), std::nullopt, 40));

    EXPECT_EQ(queue->sent,
        (std::vector<QString> { QStringLiteral("/invoices/s1/pay"), QStringLiteral("/receipts") }));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_DOUBLE_EQ(vault(Till), 1040);
}

// ---- the payment vault

class PaymentVaultChoices : public InvoicePayment {
protected:
    PaymentVaultChoice choice(const QString &id)
    {
        auto svc = service();
        return test::await(svc.choiceFor(id));
    }
};

TEST_F(PaymentVaultChoices, TheCollectorsShiftVaultWinsWhateverWasAsked)
{
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0);
    shifts->byUser.insert(1, shift(41, Safe));
    const PaymentVaultChoice c = choice(QStringLiteral("s1"));
    EXPECT_EQ(c.shiftId, 41);
    EXPECT_EQ(c.note()->id, Safe);
    EXPECT_TRUE(c.candidates.empty());
    EXPECT_FALSE(c.asks());

    pay(QStringLiteral("s1"), 30, Till);
    EXPECT_DOUBLE_EQ(vault(Safe), 530);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_EQ(std::get<qint64>(scalar(QStringLiteral("SELECT shift_id FROM receipts"))), 41);
    EXPECT_EQ(outbox().front().second["shift_id"], json(41));
}

TEST_F(PaymentVaultChoices, CandidatesAreTheActiveVaultsInReachAndTheInvoicesOwn)
{
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0, Safe);
    PaymentVaultChoice c = choice(QStringLiteral("s1"));
    EXPECT_EQ(c.candidates.size(), 2U);
    EXPECT_TRUE(c.asks());
    EXPECT_EQ(c.defaultVaultId, Safe);
    EXPECT_FALSE(c.note());

    // An inactive vault is offered only when it is the invoice's own.
    sql(QStringLiteral("UPDATE cash_vaults SET is_active = 0"));
    c = choice(QStringLiteral("s1"));
    ASSERT_EQ(c.candidates.size(), 1U);
    EXPECT_EQ(c.candidates.front().id, Safe);
    EXPECT_FALSE(c.note());
    EXPECT_EQ(refusalOf(QStringLiteral("s1"), 5, Till),
        QStringList { QStringLiteral("invoice_pay.vault_not_allowed") });

    // One vault that is not the invoice's is named; the shift that holds it is stamped.
    sql(QStringLiteral("UPDATE cash_vaults SET is_active = 1 WHERE id = 7"));
    sql(QStringLiteral("UPDATE invoices SET vault_id = NULL"));
    c = choice(QStringLiteral("s1"));
    ASSERT_TRUE(c.note());
    EXPECT_EQ(c.note()->id, Till);
    shifts->byVault.insert(Till, shift(52, Till));
    pay(QStringLiteral("s1"), 5);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT vault_id || ' ' || shift_id FROM receipts"))),
        QStringLiteral("7 52"));
}

TEST_F(PaymentVaultChoices, WithoutAVaultInReachThePaymentIsRefused)
{
    stored(QStringLiteral("s1"), QStringLiteral("sale"), QStringLiteral("deferred"), 0, std::nullopt);
    // A cashier tied to no vault.
    sql(QStringLiteral("INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (1, 99)"));
    signIn(false);
    EXPECT_TRUE(choice(QStringLiteral("s1")).candidates.empty());
    EXPECT_EQ(refusalOf(QStringLiteral("s1"), 5), QStringList { QStringLiteral("invoice_pay.no_vault") });
    // An invoice that takes no payment says so before any vault is looked for.
    stored(QStringLiteral("c1"), QStringLiteral("sale"), QStringLiteral("cash"), 100, std::nullopt);
    EXPECT_EQ(refusalOf(QStringLiteral("c1"), 5).value(1), l10n::text(u"invoice_not_credit"));
}

} // namespace invoice_payment_test
} // namespace
