// The device and the server agree after any run of writes and faults: seeded random writes
// (customers, invoices with lines and payments, receipts, their updates and deletes) go through
// several drains under injected faults, then one clean drain must leave the outbox empty, every
// local id promoted and each record on the server once, as the device has it.
//
// KORVO_CONVERGENCE_SEED replays one seed; KORVO_CONVERGENCE_RUNS runs more seeds.

#include "core/sync/push/push_server_fixture.h"
#include "core/sync/push/sync_queue.h"
#include "core/utils/uuid_generator.h"
#include "database/local_id_range.h"
#include "fault_injector.h"

#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <random>

namespace korvo::sync {
namespace {
namespace convergence_test {

using Json = nlohmann::ordered_json;

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// A record as both sides should hold it: its kind, id and the fields the device wrote.
using Snapshot = QMap<QString, QString>;

class ConvergenceTest : public test::PushServerFixture {
protected:
    ConvergenceTest()
    {
        // Back-offs pass between drains: each drain runs two hours after the one before.
        queue = std::make_unique<SyncQueue>(*database, *client, support.path(),
            [this] { return QDateTime::currentDateTime().addSecs(offset); });
        for (const char *kind : { "customers", "invoices", "receipts" }) {
            for (const Json &record :
                api->store().list(kCompany, QString::fromLatin1(kind), true, std::nullopt)) {
                seeded.insert(QString::fromLatin1(kind) + u'/' + idText(record["id"]));
            }
        }
    }

    static QString idText(const Json &value)
    {
        return value.is_string() ? QString::fromStdString(value.get<std::string>())
                                 : QString::fromStdString(value.dump());
    }
    static QString amount(double value) { return QString::number(value, 'f', 2); }
    static QString amount(const Json &value)
    {
        return value.is_number() ? amount(value.get<double>()) : QStringLiteral("?") + idText(value);
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    double money() { return std::uniform_int_distribution<int>(100, 99999)(rng) / 100.0; }

    // One write as a screen makes it: its rows and its request in one transaction.
    template <typename F> void write(F fn)
    {
        db::AppDatabase *db = database.get();
        test::await(database->transaction([db, &fn](db::Connection &c) { fn(c, db->syncDao()); }));
    }

    void createCustomer()
    {
        const QString name = QStringLiteral("Customer %1").arg(++serial);
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(QStringLiteral("INSERT INTO customers (name) VALUES (?)"), { name });
            const qint64 id = c.lastInsertRowId();
            EXPECT_GT(id, db::LocalIdRange::kBase);
            Json body { { "name", name.toStdString() } };
            dao.enqueueCreate(QStringLiteral("/customers"), QStringLiteral("customer"), id,
                QString::fromStdString(body.dump()));
        });
    }

    void renameCustomer()
    {
        const QStringList customers = rows(QStringLiteral("SELECT id FROM customers ORDER BY id"));
        if (customers.isEmpty()) {
            return createCustomer();
        }
        const QString id = customers[pick(int(customers.size()))];
        const QString name = QStringLiteral("Customer %1").arg(++serial);
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(
                QStringLiteral("UPDATE customers SET name = ? WHERE id = ?"), { name, id.toLongLong() });
            Json body { { "name", name.toStdString() } };
            dao.enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("PUT"), id,
                QStringLiteral("update"), QString::fromStdString(body.dump()));
        });
    }

    // Only a customer nothing refers to, as the delete guard allows.
    void deleteCustomer()
    {
        const QStringList free = rows(QStringLiteral(
            "SELECT id FROM customers WHERE id NOT IN (SELECT customer_id FROM invoices WHERE customer_id IS "
            "NOT "
            "NULL) AND id NOT IN (SELECT source_id FROM receipts WHERE source_id IS NOT NULL) ORDER BY id"));
        if (free.isEmpty()) {
            return;
        }
        const QString id = free[pick(int(free.size()))];
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(QStringLiteral("DELETE FROM customers WHERE id = ?"), { id.toLongLong() });
            dao.enqueue(QStringLiteral("/customers"), QStringLiteral("customer"), QStringLiteral("DELETE"),
                id, QStringLiteral("delete"), QStringLiteral("{}"));
        });
    }

    void createInvoice()
    {
        const QStringList customers = rows(QStringLiteral("SELECT id FROM customers ORDER BY id"));
        if (customers.isEmpty()) {
            return createCustomer();
        }
        const qint64 customer = customers[pick(int(customers.size()))].toLongLong();
        const QString id = uuid_generator::generateUuidV4();
        Json items = Json::array();
        double total = 0;
        const int lines = 1 + pick(3);
        for (int i = 0; i < lines; ++i) {
            const double price = money();
            const int quantity = 1 + pick(4);
            items.push_back(Json { { "product_id", 1 + pick(3) }, { "quantity", quantity },
                { "unit_price", price }, { "total", price * quantity } });
            total += price * quantity;
        }
        Json payments = Json::array();
        const int paid = pick(3);
        for (int i = 0; i < paid; ++i) {
            payments.push_back(Json { { "id", uuid_generator::generateUuidV4().toStdString() },
                { "vault_id", 1 }, { "method", "cash" }, { "amount", total / paid } });
        }
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(QStringLiteral(
                          "INSERT INTO invoices (id, invoice_type, customer_id, total_amount, payment_type, "
                          "created_at) VALUES (?, 'sale', ?, ?, 'cash', ?)"),
                { id, customer, total, QDateTime::currentSecsSinceEpoch() });
            for (const Json &item : items) {
                c.execute(
                    QStringLiteral("INSERT INTO invoice_items (invoice_id, product_id, quantity, unit_price, "
                                   "total) VALUES (?, ?, ?, ?, ?)"),
                    { id, item["product_id"].get<qint64>(), item["quantity"].get<double>(),
                        item["unit_price"].get<double>(), item["total"].get<double>() });
            }
            for (const Json &payment : payments) {
                c.execute(
                    QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) "
                                   "VALUES (?, ?, 1, 'cash', ?)"),
                    { QString::fromStdString(payment["id"].get<std::string>()), id,
                        payment["amount"].get<double>() });
            }
            Json body { { "id", id.toStdString() }, { "invoice_type", "sale" }, { "customer_id", customer },
                { "total_amount", total }, { "payment_type", "cash" }, { "items", items },
                { "payments", payments } };
            dao.enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"), QStringLiteral("POST"), id,
                QStringLiteral("create"), QString::fromStdString(body.dump()));
        });
    }

    void repriceInvoice()
    {
        const QStringList invoices = rows(QStringLiteral("SELECT id FROM invoices ORDER BY id"));
        if (invoices.isEmpty()) {
            return createInvoice();
        }
        const QString id = invoices[pick(int(invoices.size()))];
        const double total = money();
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(QStringLiteral("UPDATE invoices SET total_amount = ? WHERE id = ?"), { total, id });
            Json body { { "total_amount", total } };
            dao.enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"), QStringLiteral("PUT"), id,
                QStringLiteral("update"), QString::fromStdString(body.dump()));
        });
    }

    void createReceipt()
    {
        const QStringList customers = rows(QStringLiteral("SELECT id FROM customers ORDER BY id"));
        if (customers.isEmpty()) {
            return createCustomer();
        }
        const qint64 customer = customers[pick(int(customers.size()))].toLongLong();
        const double value = money();
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(QStringLiteral("INSERT INTO receipts (type, source_type, source_id, vault_id, amount) "
                                     "VALUES ('in', 'customer', ?, 1, ?)"),
                { customer, value });
            const qint64 id = c.lastInsertRowId();
            Json body { { "type", "in" }, { "source_type", "customer" }, { "source_id", customer },
                { "vault_id", 1 }, { "amount", value } };
            dao.enqueueCreate(QStringLiteral("/receipts"), QStringLiteral("receipt"), id,
                QString::fromStdString(body.dump()));
        });
    }

    void changeReceipt()
    {
        const QStringList receipts = rows(QStringLiteral("SELECT id FROM receipts ORDER BY id"));
        if (receipts.isEmpty()) {
            return createReceipt();
        }
        const QString id = receipts[pick(int(receipts.size()))];
        if (pick(3) == 0) {
            write([&](db::Connection &c, db::SyncDao &dao) {
                c.execute(QStringLiteral("DELETE FROM receipts WHERE id = ?"), { id.toLongLong() });
                dao.enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"), QStringLiteral("DELETE"),
                    id, QStringLiteral("delete"), QStringLiteral("{}"));
            });
            return;
        }
        const double value = money();
        write([&](db::Connection &c, db::SyncDao &dao) {
            c.execute(
                QStringLiteral("UPDATE receipts SET amount = ? WHERE id = ?"), { value, id.toLongLong() });
            Json body { { "amount", value } };
            dao.enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"), QStringLiteral("PUT"), id,
                QStringLiteral("update"), QString::fromStdString(body.dump()));
        });
    }

    void randomWrite()
    {
        switch (pick(10)) {
        case 0:
        case 1:
            return createCustomer();
        case 2:
            return renameCustomer();
        case 3:
            return deleteCustomer();
        case 4:
        case 5:
            return createInvoice();
        case 6:
            return repriceInvoice();
        case 7:
        case 8:
            return createReceipt();
        default:
            return changeReceipt();
        }
    }

    // A few faults on the paths the writes use: refusals of the moment, slow answers, lost
    // connections and answers lost after the server committed.
    QString injectFaults()
    {
        static const char *paths[] = { "/customers*", "/invoices*", "/receipts*", "" };
        static const char *methods[] = { "POST", "PUT", "DELETE", "" };
        static const int statuses[] = { 500, 502, 503, 429 };
        QStringList described;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            server::FaultRule rule;
            rule.kind = server::FaultRule::Kind(pick(4));
            rule.path = QString::fromLatin1(paths[pick(4)]);
            rule.method = methods[pick(4)];
            rule.count = 1 + pick(3);
            rule.status = statuses[pick(4)];
            rule.delayMs = 5 + pick(40);
            api->faults().add(rule);
            described.append(QStringLiteral("%1 %2 %3 x%4")
                                 .arg(int(rule.kind))
                                 .arg(QString::fromLatin1(rule.method), rule.path)
                                 .arg(rule.count));
        }
        return described.join(QStringLiteral(", "));
    }

    void drain()
    {
        offset += 7200;
        test::await(queue->drainCore());
    }

    // The device's records, as the server should hold them.
    QStringList deviceRecords()
    {
        QStringList out;
        for (const QString &row : rows(QStringLiteral("SELECT id, name FROM customers"))) {
            out.append(QStringLiteral("customers/") + row);
        }
        for (const QString &row : rows(QStringLiteral(
                 "SELECT i.id, i.customer_id, printf('%.2f', i.total_amount), "
                 "(SELECT group_concat(product_id || 'x' || CAST(quantity AS INTEGER), ',') FROM "
                 "(SELECT product_id, quantity FROM invoice_items WHERE invoice_id = i.id ORDER BY id)), "
                 "(SELECT count(*) FROM invoice_payments WHERE invoice_id = i.id) FROM invoices i"))) {
            out.append(QStringLiteral("invoices/") + row);
        }
        for (const QString &row :
            rows(QStringLiteral("SELECT id, source_id, printf('%.2f', amount) FROM receipts"))) {
            out.append(QStringLiteral("receipts/") + row);
        }
        out.sort();
        return out;
    }

    // What the server holds of this run, besides what it was seeded with.
    QStringList serverRecords()
    {
        QStringList out;
        const auto listed = [this](const char *kind) {
            std::vector<Json> records;
            for (const Json &record :
                api->store().list(kCompany, QString::fromLatin1(kind), false, std::nullopt)) {
                if (!seeded.contains(QString::fromLatin1(kind) + u'/' + idText(record["id"]))) {
                    records.push_back(record);
                }
            }
            return records;
        };
        for (const Json &c : listed("customers")) {
            out.append(
                QStringLiteral("customers/%1|%2").arg(idText(c["id"]), idText(c.value("name", Json()))));
        }
        for (const Json &i : listed("invoices")) {
            QStringList lines;
            for (const Json &item : i.value("items", Json::array())) {
                lines.append(
                    idText(item["product_id"]) + u'x' + QString::number(item["quantity"].get<qint64>()));
            }
            out.append(QStringLiteral("invoices/%1|%2|%3|%4|%5")
                           .arg(idText(i["id"]), idText(i.value("customer_id", Json())),
                               amount(i.value("total_amount", Json())), lines.join(u','))
                           .arg(i.value("payments", Json::array()).size()));
        }
        for (const Json &r : listed("receipts")) {
            out.append(QStringLiteral("receipts/%1|%2|%3")
                           .arg(idText(r["id"]), idText(r.value("source_id", Json())),
                               amount(r.value("amount", Json()))));
        }
        out.sort();
        return out;
    }

    std::mt19937 rng;
    int serial = 0;
    qint64 offset = 0;
    QSet<QString> seeded;
    std::unique_ptr<SyncQueue> queue;
};

TEST_F(ConvergenceTest, DeviceAndServerAgreeAfterWritesUnderFaults)
{
    const int runs = envNumber("KORVO_CONVERGENCE_RUNS", 1);
    for (int run = 0; run < runs; ++run) {
        const quint32 seed
            = quint32(envNumber("KORVO_CONVERGENCE_SEED", int(QRandomGenerator::global()->generate() >> 1)));
        SCOPED_TRACE(
            QStringLiteral("seed %1 (set KORVO_CONVERGENCE_SEED=%1 to replay)").arg(seed).toStdString());
        rng.seed(seed);
        QStringList story;
        for (int round = 0; round < 6; ++round) {
            const int writes = 4 + pick(6);
            for (int i = 0; i < writes; ++i) {
                randomWrite();
            }
            story.append(
                QStringLiteral("round %1: %2 writes, faults %3").arg(round).arg(writes).arg(injectFaults()));
            drain();
            api->faults().clear();
        }
        SCOPED_TRACE(story.join(u'\n').toStdString());

        // The clean drain gives failed rows their fresh start, as the sync screen's retry does.
        offset += 7200;
        EXPECT_TRUE(test::await(queue->flushForModeTransition()));
        EXPECT_EQ(lines(rows(QStringLiteral(
                      "SELECT id, entity_type, local_id, operation, status, last_error FROM pending_syncs"))),
            "");
        EXPECT_EQ(lines(rows(QStringLiteral("SELECT 'customers', id FROM customers WHERE id > %1 UNION ALL "
                                            "SELECT 'receipts', id FROM receipts WHERE id > %1")
                                 .arg(db::LocalIdRange::kBase))),
            "");
        EXPECT_EQ(lines(serverRecords()), lines(deviceRecords()));
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace convergence_test
} // namespace
} // namespace korvo::sync
