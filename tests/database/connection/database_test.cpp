#include "database/connection/database.h"
#include "database/tables/products.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace korvo::db;
using korvo::test::await;

class DatabaseBlocks : public ::testing::Test {
protected:
    korvo::test::TempFolder folder;
    QString file = folder.path(QStringLiteral("blocks.sqlite"));
};

class ProductsDatabase : public Database {
public:
    using Database::Database;
    int opens = 0;
    ProductsTable products { this };

protected:
    void onOpen(Connection &c) override
    {
        ++opens;
        c.executeScript(products.createTableSql());
    }
};

TEST_F(DatabaseBlocks, OpensOnFirstBlockOnTheWorkerThread)
{
    std::atomic<int> resolved = 0;
    ProductsDatabase db([&] {
        ++resolved;
        return file;
    });
    EXPECT_EQ(resolved, 0);
    EXPECT_FALSE(QFileInfo::exists(file)); // construction touches nothing

    QThread *caller = QThread::currentThread();
    const auto [worker, timeout] = await(db.run([&](Connection &c) {
        return std::make_pair(
            QThread::currentThread(), std::get<qint64>(c.scalar(QStringLiteral("PRAGMA busy_timeout"))));
    }));
    EXPECT_NE(worker, caller);
    EXPECT_EQ(timeout, 5000);
    EXPECT_EQ(await(db.run([](Connection &c) { return c.scalar(QStringLiteral("PRAGMA foreign_keys")); })),
        SqlValue(qint64(0)));
    // The caller resumes on its own thread.
    EXPECT_EQ(QThread::currentThread(), caller);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(db.opens, 1);
}

TEST_F(DatabaseBlocks, TwoBlocksBeforeTheOpeningFinishesOpenOnce)
{
    ProductsDatabase db([&] { return file; });
    auto both = [&]() -> QCoro::Task<qint64> {
        auto a = db.run([](Connection &c) { return c.changes(); });
        auto b
            = db.run([&](Connection &c) { return db.products.insert(c, ProductsCompanion { .name = "x" }); });
        co_await a;
        co_return co_await b;
    };
    EXPECT_GT(await(both()), 0);
    EXPECT_EQ(db.opens, 1);
}

TEST_F(DatabaseBlocks, FailedTransactionLeavesNothingWritten)
{
    ProductsDatabase db([&] { return file; });
    auto write = db.transaction([&](Connection &c) {
        db.products.insert(c, ProductsCompanion { .name = "first" });
        c.transaction([&] { db.products.insert(c, ProductsCompanion { .name = "nested" }); });
        throw std::runtime_error("stock check failed");
    });
    EXPECT_THROW(await(std::move(write)), std::runtime_error);
    EXPECT_EQ(await(db.run(
                  [](Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products")); })),
        SqlValue(qint64(0)));

    // A failed savepoint undoes only its own part.
    await(db.transaction([&](Connection &c) {
        db.products.insert(c, ProductsCompanion { .name = "kept" });
        try {
            c.transaction([&] {
                db.products.insert(c, ProductsCompanion { .name = "undone" });
                db.products.insert(c, ProductsCompanion { .sku = QString(101, QLatin1Char('s')) });
            });
        } catch (const InvalidDataException &) {
        }
    }));
    const auto names = await(db.run([&](Connection &c) { return db.products.select(c); }));
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names.front().name, QStringLiteral("kept"));
}

TEST_F(DatabaseBlocks, StatementDuringATransactionWaitsForIt)
{
    ProductsDatabase db([&] { return file; });
    await(db.run([](Connection &) {}));
    std::atomic<bool> inside = false;
    std::atomic<bool> release = false;
    auto slow = db.transaction([&](Connection &c) {
        inside = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        db.products.insert(c, ProductsCompanion { .name = "in transaction" });
    });
    auto count
        = db.run([](Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products")); });
    auto driver = [&]() -> QCoro::Task<SqlValue> {
        while (!inside) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        release = true;
        co_await slow;
        co_return co_await count;
    };
    // The count was queued while the transaction held the worker: it sees the committed row.
    EXPECT_EQ(await(driver()), SqlValue(qint64(1)));
}

TEST_F(DatabaseBlocks, FailedOpeningIsRememberedAndCloseEndsEverything)
{
    Database broken([&] { return folder.path(QStringLiteral("missing/dir/x.sqlite")); });
    EXPECT_THROW(await(broken.run([](Connection &) {})), SqliteException);
    EXPECT_THROW(await(broken.run([](Connection &) {})), SqliteException);
    EXPECT_EQ(broken.state(), Database::State::Failed);

    ProductsDatabase db([&] { return file; });
    await(db.run([](Connection &) {}));
    db.close();
    EXPECT_THROW(await(db.run([](Connection &) {})), DatabaseClosedException);
}

TEST_F(DatabaseBlocks, ChangeNotifierReportsCommittedTablesOnly)
{
    ProductsDatabase db([&] { return file; });
    QSignalSpy spy(&db, &Database::tablesChanged);
    await(db.transaction([&](Connection &c) { db.products.insert(c, ProductsCompanion { .name = "a" }); }));
    ASSERT_TRUE(spy.count() > 0 || spy.wait(2000));
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(), QStringList { QStringLiteral("products") });

    try {
        await(db.transaction([&](Connection &c) {
            db.products.insert(c, ProductsCompanion { .name = "b" });
            throw std::runtime_error("no");
        }));
    } catch (const std::runtime_error &) {
    }
    await(db.run([](Connection &c) { return c.scalar(QStringLiteral("SELECT 1")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DatabaseBlocks, BatchRunsInOneTransaction)
{
    ProductsDatabase db([&] { return file; });
    const int written = await(db.run([](Connection &c) {
        return c.batch(QStringLiteral("INSERT INTO products (name) VALUES (?)"),
            { { QStringLiteral("a") }, { QStringLiteral("b") }, { QStringLiteral("c") } });
    }));
    EXPECT_EQ(written, 3);
    // A failing set rolls the whole batch back.
    EXPECT_THROW(await(db.run([](Connection &c) {
        return c.batch(QStringLiteral("INSERT INTO products (id, name) VALUES (?, ?)"),
            { { qint64(50), QStringLiteral("d") }, { qint64(50), QStringLiteral("e") } });
    })),
        SqliteException);
    EXPECT_EQ(await(db.run(
                  [](Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products")); })),
        SqlValue(qint64(3)));
}

} // namespace

namespace {

TEST_F(DatabaseBlocks, WatchDeliversAtOnceAndAfterCommitsThatTouchItsTables)
{
    ProductsDatabase db([&] { return file; });
    QObject context;
    std::vector<qint64> counts;
    auto handle = db.watch<qint64>(
        { QStringLiteral("products") },
        [](Connection &c) {
            return std::get<qint64>(c.scalar(QStringLiteral("SELECT COUNT(*) FROM products")));
        },
        &context, [&](qint64 n) { counts.push_back(n); });
    auto settle = [&] {
        await(db.run([](Connection &) {}));
        QCoreApplication::processEvents();
    };
    settle();
    EXPECT_EQ(counts, (std::vector<qint64> { 0 }));
    await(db.transaction([&](Connection &c) { db.products.insert(c, ProductsCompanion { .name = "a" }); }));
    settle();
    EXPECT_EQ(counts, (std::vector<qint64> { 0, 1 }));
    // Other tables, rolled back work and a dropped handle deliver nothing.
    await(db.run([](Connection &c) {
        c.executeScript(QStringLiteral("CREATE TABLE other (v); INSERT INTO other VALUES (1);"));
    }));
    settle();
    handle.reset();
    await(db.transaction([&](Connection &c) { db.products.insert(c, ProductsCompanion { .name = "b" }); }));
    settle();
    EXPECT_EQ(counts, (std::vector<qint64> { 0, 1 }));
}

} // namespace

namespace {

qint64 countProducts(Connection &c)
{
    return std::get<qint64>(c.scalar(QStringLiteral("SELECT COUNT(*) FROM products")));
}

TEST_F(DatabaseBlocks, WatchWhoseContextIsDestroyedNeitherDeliversNorRunsAgain)
{
    ProductsDatabase db([&] { return file; });
    auto context = std::make_unique<QObject>();
    std::atomic<int> queries = 0;
    int delivered = 0;
    auto handle = db.watch<qint64>(
        { QStringLiteral("products") },
        [&](Connection &c) {
            ++queries;
            return countProducts(c);
        },
        context.get(), [&](qint64) { ++delivered; });
    await(db.run([](Connection &) {}));
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered, 1);

    // A result the worker posted before the context died, still waiting in the event queue.
    std::atomic<bool> posted = false;
    auto write
        = db.transaction([&](Connection &c) { db.products.insert(c, ProductsCompanion { .name = "a" }); });
    auto marker = db.run([&](Connection &) { posted = true; });
    while (!posted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(queries, 2);
    context.reset();
    await(std::move(write));
    await(std::move(marker));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);

    // The handle is still held: later commits neither run the query nor deliver.
    await(db.transaction([&](Connection &c) { db.products.insert(c, ProductsCompanion { .name = "b" }); }));
    await(db.run([](Connection &) {}));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(queries, 2);
}

TEST_F(DatabaseBlocks, ClosedDatabaseRefusesWorkAndWatchesAndOutlivesNoneOfItsHandles)
{
    auto db = std::make_unique<ProductsDatabase>([&] { return file; });
    QObject context;
    int delivered = 0;
    auto live = db->watch<qint64>(
        { QStringLiteral("products") }, countProducts, &context, [&](qint64) { ++delivered; });
    await(db->run([](Connection &) {}));
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered, 1);

    db->close();
    EXPECT_THROW(await(db->run([](Connection &) {})), DatabaseClosedException);
    EXPECT_THROW(await(db->transaction(
                     [&](Connection &c) { db->products.insert(c, ProductsCompanion { .name = "late" }); })),
        DatabaseClosedException);
    EXPECT_THROW(db->watch<qint64>(
                     { QStringLiteral("products") }, countProducts, &context, [&](qint64) { ++delivered; }),
        DatabaseClosedException);

    // The live watch's handle outlives the database.
    db.reset();
    QCoreApplication::processEvents();
    live.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
}

// A coroutine still waiting for a block when its database is destroyed belongs to owners that
// went with it: resuming it later, inside whatever runs then, would touch freed objects.
TEST_F(DatabaseBlocks, ACallerStillWaitingWhenTheDatabaseGoesIsNeverResumed)
{
    auto db = std::make_unique<ProductsDatabase>([&] { return file; });
    await(db->run([](Connection &) {}));
    bool resumed = false;
    auto waiting = [](Database &d, bool &flag) -> QCoro::Task<void> {
        auto block = d.run([](Connection &) {});
        co_await std::move(block);
        flag = true;
    };
    auto task = waiting(*db, resumed);
    // The destructor runs the queued block; its resumption is posted but must not arrive.
    db.reset();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(resumed);
}

} // namespace
