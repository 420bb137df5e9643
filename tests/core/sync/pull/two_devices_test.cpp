#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/push/sync_queue.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "fault_injector.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace two_devices_test {

using Json = nlohmann::ordered_json;

// Numbers as both sides show them: whole numbers without a decimal part.
QString numberText(double value)
{
    if (std::abs(value) < 1e15 && value == std::floor(value)) {
        return QString::number(qint64(value));
    }
    return QString::number(value, 'g', 15);
}

QString cellText(const db::SqlValue &value)
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        return QString::number(*i);
    }
    if (const auto *d = std::get_if<double>(&value)) {
        return numberText(*d);
    }
    if (const auto *s = std::get_if<QString>(&value)) {
        return *s;
    }
    return QStringLiteral("-");
}

QString cellText(const Json &value)
{
    if (value.is_null()) {
        return QStringLiteral("-");
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (value.is_number_integer()) {
        return QString::number(value.get<qint64>());
    }
    if (value.is_number()) {
        return numberText(value.get<double>());
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// An outbox request as a writer queues it.
struct Request {
    QString entityType;
    QString localId;
    QString operation;
    Json payload;
    QString endpoint;
    QString method;
};

// One device: its own database file, outbox, push queue and pull engine, signed in to the
// shared server with a token of its own.
struct Device {
    Device(const QString &folder, const QUrl &base, QString signedIn)
        : db(db::AppDatabase::forTesting(folder + QStringLiteral("/pos_db.sqlite")))
        , token(std::move(signedIn))
    {
        ApiClientHooks hooks;
        // A copy made here: g++ 12 moves from a member named alone in `co_return`.
        hooks.token
            = [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { base, {} }, std::move(hooks), clock, speed, delay);
        queue = std::make_unique<SyncQueue>(*db, *client, folder);
        runner = std::make_unique<MasterDataSync>(*db, activity);
        master = std::make_unique<MasterDataSyncService>(*client, *db);
        master->registerAll(*runner);
        documents = std::make_unique<TransactionalSyncService>(*client, *db);
        documents->registerAll(*runner);
    }

    template <typename F> auto run(F fn)
    {
        return test::await(db->run([&](db::Connection &c) { return fn(c); }));
    }
    // Local rows and their outbox request, in one transaction.
    void write(const std::function<void(db::Connection &)> &rows, const Request &request)
    {
        test::await(db->transaction([&](db::Connection &c) {
            rows(c);
            const QDateTime now = QDateTime::currentDateTime();
            auto row = db::PendingSyncsCompanion::insert(request.entityType, request.localId,
                request.operation, QString::fromStdString(request.payload.dump()), request.endpoint,
                request.method, now, now);
            if (request.operation != QLatin1String("create")) {
                row.serverId = request.localId;
            }
            return db->pendingSyncs().insert(c, row);
        }));
    }
    void push() { test::await(queue->drainCore()); }
    void pull() { test::await(runner->forceSyncAll()); }
    // The query's rows as "a|b|c", sorted.
    QStringList rows(const QString &query)
    {
        QStringList out = run([&](db::Connection &c) {
            QStringList lines;
            for (const db::ResultRow &r : c.select(query)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) {
                    cells.append(cellText(r.at(i)));
                }
                lines.append(cells.join(u'|'));
            }
            return lines;
        });
        out.sort();
        return out;
    }
    QString one(const QString &query)
    {
        const QStringList found = rows(query);
        return found.size() == 1 ? found.first() : QStringLiteral("<%1 rows>").arg(found.size());
    }

    std::unique_ptr<db::AppDatabase> db;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    QString token;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<SyncQueue> queue;
    SyncActivityNotifier activity;
    std::unique_ptr<MasterDataSync> runner;
    std::unique_ptr<MasterDataSyncService> master;
    std::unique_ptr<TransactionalSyncService> documents;
};

// A pulled table on the device and the server's list it comes from: the local query's columns
// stand in the order of `fields`; a nested list puts its parent's id first.
struct Mirror {
    const char *query;
    const char *path;
    std::vector<const char *> fields;
    const char *nested = nullptr;
};

const std::vector<Mirror> &mirrors()
{
    static const std::vector<Mirror> list {
        { "SELECT id, name, selling_price FROM products", "/products", { "id", "name", "selling_price" } },
        { "SELECT product_id, unit_id, conversion_factor, unit_price FROM product_units", "/products",
            { "unit_id", "conversion_factor", "unit_price" }, "units" },
        { "SELECT product_id, price_level_id, price FROM product_prices", "/products",
            { "price_level_id", "price" }, "prices" },
        { "SELECT product_id, code FROM product_barcodes", "/products", { "code" }, "barcodes" },
        { "SELECT product_id, warehouse_id, quantity FROM product_stocks", "/products",
            { "warehouse_id", "quantity" }, "stocks" },
        { "SELECT id, name, balance FROM customers", "/customers", { "id", "name", "balance" } },
        { "SELECT id, name, balance FROM suppliers", "/suppliers", { "id", "name", "balance" } },
        { "SELECT id, name, current_balance FROM cash_vaults", "/cash-vaults",
            { "id", "name", "current_balance" } },
        { "SELECT id, name FROM categories", "/categories", { "id", "name" } },
        { "SELECT id, type, source_type, source_id, amount FROM receipts", "/receipts",
            { "id", "type", "source_type", "source_id", "amount" } },
        { "SELECT id, from_vault_id, to_vault_id, amount FROM cash_vault_transfers", "/cash-vault-transfers",
            { "id", "from_vault_id", "to_vault_id", "amount" } },
        { "SELECT id, vault_id, operation, amount, client_uuid FROM cash_vault_adjustments",
            "/cash-vault-adjustments", { "id", "cash_vault_id", "operation", "amount", "client_uuid" } },
        { "SELECT id, invoice_type, paid_amount FROM invoices", "/invoices",
            { "id", "invoice_type", "paid_amount" } },
        { "SELECT invoice_id, item_name, quantity FROM invoice_items", "/invoices", { "name", "quantity" },
            "items" },
        { "SELECT invoice_id, id, amount FROM invoice_payments", "/invoices", { "id", "amount" },
            "payments" },
    };
    return list;
}

class TwoDevicesTest : public ::testing::Test, public test::DemoServerSession {
protected:
    TwoDevicesTest()
    {
        start();
        // What other devices made before these two joined.
        customerId = created(QStringLiteral("/customers"), { { "name", "Ada" }, { "balance", 100 } });
        supplierId = created(QStringLiteral("/suppliers"), { { "name", "Bo Supply" }, { "balance", 50 } });
        safeId = created(QStringLiteral("/cash-vaults"),
            { { "name", "Safe" }, { "current_balance", 0 }, { "opening_balance", 0 }, { "currency", "USD" },
                { "is_active", true } });
        backStoreId
            = created(QStringLiteral("/warehouses"), { { "name", "Back store" }, { "is_active", true } });
        signIn("device-b");
        const QString tokenB = token;
        signIn("device-a");
        a = std::make_unique<Device>(folderA.root(), QUrl(api->baseUrl()), token);
        b = std::make_unique<Device>(folderB.root(), QUrl(api->baseUrl()), tokenB);
    }

    qint64 created(const QString &path, const Json &body)
    {
        const auto [status, answer] = apiCall("POST", path, body);
        EXPECT_EQ(status, 201) << answer.dump();
        return answer["data"]["id"].get<qint64>();
    }

    // The server's live records as a mirror's rows.
    QStringList serverRows(const Mirror &mirror)
    {
        const auto [status, body]
            = apiCall("GET", QString::fromLatin1(mirror.path) + QStringLiteral("?per_page=1000"));
        EXPECT_EQ(status, 200);
        QStringList out;
        const auto line = [&](const Json &item, const QString &parent) {
            QStringList cells;
            if (!parent.isNull()) {
                cells.append(parent);
            }
            for (const char *field : mirror.fields) {
                cells.append(cellText(item.contains(field) ? item[field] : Json()));
            }
            out.append(cells.join(u'|'));
        };
        for (const Json &item : body["data"]["data"]) {
            if (!mirror.nested) {
                line(item, QString());
                continue;
            }
            if (item.contains(mirror.nested) && item[mirror.nested].is_array()) {
                for (const Json &child : item[mirror.nested]) {
                    line(child, cellText(item["id"]));
                }
            }
        }
        out.sort();
        return out;
    }
    QString serverField(const QString &path, const char *field)
    {
        return cellText(apiCall("GET", path).second["data"][field]);
    }

    // A record of a plain list that only has a name.
    void createNamed(
        Device &device, const QString &table, const QString &entity, qint64 id, const QString &name)
    {
        device.write(
            [&](db::Connection &c) {
                c.execute(
                    QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (id, name) VALUES (?, ?)"),
                    { id, name });
            },
            { entity, QString::number(id), QStringLiteral("create"), { { "name", name.toStdString() } },
                QLatin1Char('/') + table, QStringLiteral("POST") });
    }

    // A product with two units, two prices, two barcodes and stock in both warehouses.
    void createProduct(Device &device, qint64 id, const QString &name)
    {
        Json units = Json::array();
        Json prices = Json::array();
        Json barcodes = Json::array();
        Json stocks = Json::array();
        for (int i = 0; i < 2; ++i) {
            units.push_back(
                { { "unit_id", 1 }, { "conversion_factor", 6 * (i + 1) }, { "unit_price", 20 * (i + 1) },
                    { "barcode", QStringLiteral("%1-U%2").arg(id).arg(i).toStdString() },
                    { "is_default", i == 0 } });
            prices.push_back({ { "price_level_id", i + 1 }, { "price", 3 + i }, { "is_default", i == 0 } });
            barcodes.push_back({ { "id", id * 10 + i }, { "product_variation_id", 0 },
                { "code", QStringLiteral("%1-B%2").arg(id).arg(i).toStdString() },
                { "is_primary", i == 0 } });
            stocks.push_back({ { "warehouse_id", i == 0 ? 1 : backStoreId }, { "variation_id", 0 },
                { "quantity", 10 + i } });
        }
        const Json payload { { "name", name.toStdString() },
            { "sku", QStringLiteral("SKU-%1").arg(id).toStdString() }, { "purchase_price", 2 },
            { "selling_price", 4 }, { "category_id", 1 }, { "is_active", true }, { "units", units },
            { "prices", prices }, { "barcodes", barcodes }, { "stocks", stocks } };
        device.write(
            [&](db::Connection &c) {
                c.execute(
                    QStringLiteral("INSERT INTO products (id, name, sku, purchase_price, selling_price, "
                                   "category_id, is_active) VALUES (?, ?, ?, 2, 4, 1, 1)"),
                    { id, name, QStringLiteral("SKU-%1").arg(id) });
                for (int i = 0; i < 2; ++i) {
                    c.execute(
                        QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor, "
                                       "unit_price, barcode, is_default) VALUES (?, 1, ?, ?, ?, ?)"),
                        { id, double(6 * (i + 1)), double(20 * (i + 1)),
                            QStringLiteral("%1-U%2").arg(id).arg(i), qint64(i == 0) });
                    c.execute(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price, "
                                             "is_default) VALUES (?, ?, ?, ?)"),
                        { id, qint64(i + 1), double(3 + i), qint64(i == 0) });
                    c.execute(
                        QStringLiteral("INSERT INTO product_barcodes (id, product_id, code, is_primary) "
                                       "VALUES (?, ?, ?, ?)"),
                        { id * 10 + i, id, QStringLiteral("%1-B%2").arg(id).arg(i), qint64(i == 0) });
                    c.execute(
                        QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) "
                                       "VALUES (?, ?, ?)"),
                        { id, i == 0 ? qint64(1) : backStoreId, double(10 + i) });
                }
            },
            { QStringLiteral("product"), QString::number(id), QStringLiteral("create"), payload,
                QStringLiteral("/products"), QStringLiteral("POST") });
    }

    void editProduct(Device &device, qint64 id, const QString &name, double price)
    {
        device.write(
            [&](db::Connection &c) {
                c.execute(QStringLiteral("UPDATE products SET name = ?, selling_price = ? WHERE id = ?"),
                    { name, price, id });
            },
            { QStringLiteral("product"), QString::number(id), QStringLiteral("update"),
                { { "name", name.toStdString() }, { "selling_price", price } }, QStringLiteral("/products"),
                QStringLiteral("PUT") });
    }

    void deleteProduct(Device &device, qint64 id)
    {
        device.write(
            [&](db::Connection &c) {
                for (const char *table :
                    { "product_units", "product_prices", "product_barcodes", "product_stocks" }) {
                    c.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)
                            + QStringLiteral(" WHERE product_id = ?"),
                        { id });
                }
                c.execute(QStringLiteral("DELETE FROM products WHERE id = ?"), { id });
            },
            { QStringLiteral("product"), QString::number(id), QStringLiteral("delete"), Json::object(),
                QStringLiteral("/products"), QStringLiteral("DELETE") });
    }

    // Money in from a customer or out to a supplier, through vault 1, moving both balances.
    void receipt(Device &device, qint64 id, bool fromCustomer, double amount)
    {
        const QString type = fromCustomer ? QStringLiteral("in") : QStringLiteral("out");
        const QString source = fromCustomer ? QStringLiteral("customer") : QStringLiteral("supplier");
        const qint64 party = fromCustomer ? customerId : supplierId;
        device.write(
            [&](db::Connection &c) {
                c.execute(QStringLiteral("INSERT INTO receipts (id, vault_id, type, source_type, source_id, "
                                         "amount, receipt_date) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                    { id, type, source, party, amount, QDateTime::currentSecsSinceEpoch() });
                c.execute(QStringLiteral("UPDATE ") + source
                        + QStringLiteral("s SET balance = balance - ? WHERE id = ?"),
                    { amount, party });
                c.execute(QStringLiteral(
                              "UPDATE cash_vaults SET current_balance = current_balance + ? WHERE id = 1"),
                    { fromCustomer ? amount : -amount });
            },
            { QStringLiteral("receipt"), QString::number(id), QStringLiteral("create"),
                { { "type", type.toStdString() }, { "source_type", source.toStdString() },
                    { "source_id", party }, { "vault_id", 1 }, { "amount", amount },
                    { "receipt_date", isoNow().toStdString() } },
                QStringLiteral("/receipts"), QStringLiteral("POST") });
    }

    void transfer(Device &device, qint64 id, double amount)
    {
        device.write(
            [&](db::Connection &c) {
                const qint64 now = QDateTime::currentSecsSinceEpoch();
                c.execute(QStringLiteral(
                              "INSERT INTO cash_vault_transfers (id, from_vault_id, to_vault_id, amount, "
                              "transfer_date, created_at, updated_at) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                    { id, safeId, amount, now, now, now });
                c.execute(QStringLiteral(
                              "UPDATE cash_vaults SET current_balance = current_balance - ? WHERE id = 1"),
                    { amount });
                c.execute(QStringLiteral(
                              "UPDATE cash_vaults SET current_balance = current_balance + ? WHERE id = ?"),
                    { amount, safeId });
            },
            { QStringLiteral("cash_vault_transfer"), QString::number(id), QStringLiteral("create"),
                { { "from_vault_id", 1 }, { "to_vault_id", safeId }, { "amount", amount },
                    { "transfer_date", isoNow().toStdString() },
                    { "client_uuid", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() } },
                QStringLiteral("/cash-vault-transfers"), QStringLiteral("POST") });
    }

    void addToSafe(Device &device, qint64 id, double amount)
    {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        device.write(
            [&](db::Connection &c) {
                const qint64 now = QDateTime::currentSecsSinceEpoch();
                c.execute(QStringLiteral(
                              "INSERT INTO cash_vault_adjustments (id, client_uuid, vault_id, operation, "
                              "reason, amount, occurred_at, created_at, updated_at) "
                              "VALUES (?, ?, ?, 'add', 'float', ?, ?, ?, ?)"),
                    { id, uuid, safeId, amount, now, now, now });
                c.execute(QStringLiteral(
                              "UPDATE cash_vaults SET current_balance = current_balance + ? WHERE id = ?"),
                    { amount, safeId });
            },
            { QStringLiteral("cash_vault"), QString::number(safeId), QStringLiteral("update"),
                { { "amount", amount }, { "client_uuid", uuid.toStdString() }, { "reason", "float" },
                    { "occurred_at", isoNow().toStdString() } },
                QStringLiteral("/cash-vaults/{id}/add-balance"), QStringLiteral("POST") });
    }

    // A cash sale of three lines of a demo product, paid into vault 1.
    void sale(Device &device, const QString &id, double price)
    {
        Json items = Json::array();
        for (int i = 1; i <= 3; ++i) {
            items.push_back({ { "product_id", 2 }, { "name", QStringLiteral("Cups %1").arg(i).toStdString() },
                { "quantity", i }, { "unit_price", price }, { "total", price * i }, { "unit_id", 1 },
                { "warehouse_id", 1 } });
        }
        const QString paymentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const double total = price * 6;
        device.write(
            [&](db::Connection &c) {
                c.execute(QStringLiteral(
                              "INSERT INTO invoices (id, invoice_type, vault_id, invoice_date, total_amount, "
                              "net_total, paid_amount, due_amount, payment_type, status) "
                              "VALUES (?, 'sale', 1, ?, ?, ?, ?, 0, 'cash', 'confirmed')"),
                    { id, QDateTime::currentSecsSinceEpoch(), total, total, total });
                for (int i = 1; i <= 3; ++i) {
                    c.execute(
                        QStringLiteral(
                            "INSERT INTO invoice_items (invoice_id, product_id, item_name, quantity, "
                            "unit_price, total, unit_id, warehouse_id) VALUES (?, 2, ?, ?, ?, ?, 1, 1)"),
                        { id, QStringLiteral("Cups %1").arg(i), double(i), price, price * i });
                }
                c.execute(
                    QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) "
                                   "VALUES (?, ?, 1, 'cash', ?)"),
                    { paymentId, id, total });
                c.execute(QStringLiteral(
                              "UPDATE cash_vaults SET current_balance = current_balance + ? WHERE id = 1"),
                    { total });
            },
            { QStringLiteral("invoice"), id, QStringLiteral("create"),
                { { "id", id.toStdString() }, { "invoice_type", "sale" }, { "vault_id", 1 },
                    { "invoice_date", isoNow().toStdString() }, { "total_amount", total },
                    { "net_total", total }, { "paid_amount", total }, { "due_amount", 0 },
                    { "payment_type", "cash" }, { "status", "confirmed" }, { "items", items },
                    { "payments",
                        Json::array({ { { "id", paymentId.toStdString() }, { "vault_id", 1 },
                            { "method", "cash" }, { "amount", total } } }) } },
                QStringLiteral("/invoices"), QStringLiteral("POST") });
    }

    test::TempFolder folderA;
    test::TempFolder folderB;
    test::TestRegistry registry;
    qint64 customerId = 0;
    qint64 supplierId = 0;
    qint64 safeId = 0;
    qint64 backStoreId = 0;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

// Each run draws its faults from this seed; set KORVO_TWO_DEVICES_SEED for other draws.
quint32 seed()
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable("KORVO_TWO_DEVICES_SEED").toUInt(&ok);
    return ok ? value : 18;
}

TEST_F(TwoDevicesTest, BothConvergeWithTheServerWhateverTheOrderAndAFaultOnTheWay)
{
    const quint32 drawn = seed();
    SCOPED_TRACE(QStringLiteral("KORVO_TWO_DEVICES_SEED=%1").arg(drawn).toStdString());
    QRandomGenerator random(drawn);
    const QStringList faultPaths { QStringLiteral("/customers*"), QStringLiteral("/categories*"),
        QStringLiteral("/units*"), QStringLiteral("/products*"), QStringLiteral("/suppliers*"),
        QStringLiteral("/receipts*"), QStringLiteral("/invoices*"), QStringLiteral("/cash-vaults*"),
        QStringLiteral("/cash-vault-transfers*"), QStringLiteral("/cash-vault-adjustments*") };
    qint64 firstProduct = 0;
    for (int round = 0; round < 2; ++round) {
        a->pull();
        b->pull();
        // Offline work on both devices: new records, an edit of the same record on both, a deletion.
        createNamed(*a, QStringLiteral("customers"), QStringLiteral("customer"), 1000000001 + round,
            QStringLiteral("Salma %1").arg(round));
        createNamed(*b, QStringLiteral("categories"), QStringLiteral("category"), 1000000101 + round,
            QStringLiteral("Spices %1").arg(round));
        const QStringList general
            = a->rows(QStringLiteral("SELECT id FROM categories WHERE name LIKE 'General%'"));
        ASSERT_EQ(general.size(), 1);
        const qint64 generalId = general.first().toLongLong();
        for (Device *device : { a.get(), b.get() }) {
            const QString side = device == a.get() ? QStringLiteral("a") : QStringLiteral("b");
            const QString name = QStringLiteral("General %1 %2").arg(round).arg(side);
            device->write(
                [&](db::Connection &c) {
                    c.execute(
                        QStringLiteral("UPDATE categories SET name = ? WHERE id = ?"), { name, generalId });
                },
                { QStringLiteral("category"), QString::number(generalId), QStringLiteral("update"),
                    { { "name", name.toStdString() } }, QStringLiteral("/categories"),
                    QStringLiteral("PUT") });
            editProduct(*device, 1, QStringLiteral("Espresso %1 %2").arg(round).arg(side),
                12.0 + round + (device == b.get() ? 1 : 0));
        }
        const qint64 productLocal = 1000000201 + round;
        createProduct(*a, productLocal, QStringLiteral("Tea %1").arg(round));
        receipt(*a, 1000000301 + round, true, 30);
        receipt(*b, 1000000311 + round, false, 20);
        transfer(*a, 1000000401 + round, 10);
        addToSafe(*b, 1000000411 + round, 15);
        sale(*b, QUuid::createUuid().toString(QUuid::WithoutBraces), 1.5);
        if (round == 1) {
            const qint64 spices0
                = a->one(QStringLiteral("SELECT id FROM categories WHERE name = 'Spices 0'")).toLongLong();
            a->write(
                [&](db::Connection &c) {
                    c.execute(QStringLiteral("DELETE FROM categories WHERE id = ?"), { spices0 });
                },
                { QStringLiteral("category"), QString::number(spices0), QStringLiteral("delete"),
                    Json::object(), QStringLiteral("/categories"), QStringLiteral("DELETE") });
            deleteProduct(*b, firstProduct);
        }
        if (round == 0) {
            // Another device renames the customer meanwhile: a pull takes the name but keeps the
            // balance that the unsent receipt moved.
            ASSERT_EQ(
                apiCall("PUT", QStringLiteral("/customers/%1").arg(customerId), { { "name", "Ada K." } })
                    .first,
                200);
            a->pull();
            EXPECT_EQ(
                a->one(QStringLiteral("SELECT name, balance FROM customers WHERE id = %1").arg(customerId)),
                QStringLiteral("Ada K.|70"));
            EXPECT_EQ(serverField(QStringLiteral("/customers/%1").arg(customerId), "balance"),
                QStringLiteral("100"));
        }

        // One fault at random, then both orders of push and pull.
        server::FaultRule fault;
        fault.path = faultPaths.at(int(random.bounded(faultPaths.size())));
        if (random.bounded(2) == 0) {
            fault.count = 1;
        } else {
            // The server keeps the write but the device never hears of it.
            fault.kind = server::FaultRule::Kind::DropAfterCommit;
            fault.count = 3;
        }
        SCOPED_TRACE(QStringLiteral("round %1: fault %2 on %3")
                         .arg(round)
                         .arg(fault.kind == server::FaultRule::Kind::DropAfterCommit ? QStringLiteral("drop")
                                                                                     : QStringLiteral("503"))
                         .arg(fault.path)
                         .toStdString());
        api->faults().add(fault);
        Device *first = round == 0 ? a.get() : b.get();
        Device *second = round == 0 ? b.get() : a.get();
        first->push();
        second->pull();
        second->push();
        first->pull();
        api->faults().clear();
        // A clean pass settles whatever the fault held back.
        for (Device *device : { first, second, first }) {
            device->push();
            device->pull();
        }
        second->pull();
        if (round == 0) {
            firstProduct
                = a->one(QStringLiteral("SELECT id FROM products WHERE name = 'Tea 0'")).toLongLong();
            ASSERT_LT(firstProduct, 1000000000);
        }
    }

    for (const Mirror &mirror : mirrors()) {
        SCOPED_TRACE(mirror.query);
        const QStringList server = serverRows(mirror);
        EXPECT_EQ(a->rows(QString::fromLatin1(mirror.query)), server);
        EXPECT_EQ(b->rows(QString::fromLatin1(mirror.query)), server);
    }
    // Every document arrived once, and every balance moved by exactly what they say.
    const auto count = [&](const char *path) { return serverRows({ "", path, { "id" } }).size(); };
    EXPECT_EQ(count("/receipts"), 4);
    EXPECT_EQ(count("/cash-vault-transfers"), 2);
    EXPECT_EQ(count("/cash-vault-adjustments"), 2);
    EXPECT_EQ(count("/invoices"), 2);
    EXPECT_EQ(serverRows({ "", "/customers", { "name" } }).filter(QStringLiteral("Salma")).size(), 2);
    EXPECT_EQ(serverRows({ "", "/categories", { "name" } }).filter(QStringLiteral("Spices")).size(), 1);
    EXPECT_EQ(serverRows({ "", "/products", { "name" } }).filter(QStringLiteral("Tea")),
        QStringList { QStringLiteral("Tea 1") });
    EXPECT_EQ(serverField(QStringLiteral("/customers/%1").arg(customerId), "balance"), QStringLiteral("40"));
    EXPECT_EQ(serverField(QStringLiteral("/suppliers/%1").arg(supplierId), "balance"), QStringLiteral("10"));
    // Vault 1: two receipts in (60), two payments out (40), two transfers (20), two sales (18).
    EXPECT_EQ(serverField(QStringLiteral("/cash-vaults/1"), "current_balance"), QStringLiteral("18"));
    EXPECT_EQ(
        serverField(QStringLiteral("/cash-vaults/%1").arg(safeId), "current_balance"), QStringLiteral("50"));
    // Nothing unsent left, no local id left behind.
    for (Device *device : { a.get(), b.get() }) {
        EXPECT_EQ(device->rows(QStringLiteral("SELECT id FROM pending_syncs")), QStringList());
        for (const char *table : { "customers", "categories", "products", "receipts", "cash_vault_transfers",
                 "cash_vault_adjustments" }) {
            EXPECT_EQ(device->rows(QStringLiteral("SELECT id FROM %1 WHERE id >= 1000000000").arg(table)),
                QStringList())
                << table;
        }
    }
}

} // namespace two_devices_test
} // namespace
} // namespace korvo::sync
