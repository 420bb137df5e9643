#pragma once

#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::test {

// A fresh database file and the plain ways a sync test writes, queues and reads rows back.
class SyncDbFixture : public ::testing::Test {
protected:
    // Runs fn(connection) on the database's worker.
    template <typename F> auto run(F fn)
    {
        return await(db->run([&](db::Connection &c) { return fn(c); }));
    }
    db::SyncDao &dao() { return db->syncDao(); }

    void sql(const QString &script)
    {
        run([&](db::Connection &c) {
            c.executeScript(script);
            return 0;
        });
    }
    void exec(const QString &statement, const std::vector<db::SqlValue> &args = {})
    {
        run([&](db::Connection &c) { return c.execute(statement, args); });
    }

    qint64 queue(const db::PendingSyncsCompanion &cs)
    {
        return run([&](db::Connection &c) { return db->pendingSyncs().insert(c, cs); });
    }
    std::optional<db::PendingSync> row(qint64 id)
    {
        return run([&](db::Connection &c) -> std::optional<db::PendingSync> {
            auto found = db->pendingSyncs().select(c, QStringLiteral("WHERE id = ?"), { id });
            return found.empty() ? std::nullopt : std::optional<db::PendingSync>(found.front());
        });
    }

    // Each result row as "a|b|c"; NULL reads "null".
    QStringList rows(const QString &query)
    {
        return run([&](db::Connection &c) {
            QStringList out;
            for (const db::ResultRow &r : c.select(query)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) {
                    const db::SqlValue &v = r.at(i);
                    cells.append(db::isNull(v)                  ? QStringLiteral("null")
                            : std::holds_alternative<double>(v) ? QString::number(std::get<double>(v))
                                                                : r.textValue(r.labels().at(i)));
                }
                out.append(cells.join(QLatin1Char('|')));
            }
            return out;
        });
    }

    TempFolder folder;
    QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    std::unique_ptr<db::AppDatabase> db = db::AppDatabase::forTesting(file);
};

// A sync mode a test sets at will.
struct TestStrategy : db::SyncStrategy {
    enum Mode { Hybrid, OfflineOnly, OnlineOnly } mode;
    explicit TestStrategy(Mode m)
        : mode(m)
    {
    }
    bool isHybrid() const override { return mode == Hybrid; }
    bool isOfflineOnly() const override { return mode == OfflineOnly; }
    bool isOnlineOnly() const override { return mode == OnlineOnly; }
};

// A real database file, a clock the test moves, and no sync services but the mode until a test
// gives its own (`hooks`, then `useHooks`).
class SyncDaoTest : public ::testing::Test {
protected:
    SyncDaoTest()
    {
        db->memory<db::SyncMemory>().clock = [this] { return clock; };
        // Asked at every write, so `useMode` counts from the next one.
        hooks.strategy = [this]() -> std::shared_ptr<const db::SyncStrategy> {
            return mode ? std::make_shared<TestStrategy>(*mode) : nullptr;
        };
        useHooks();
    }

    void useHooks() { db->syncDao().setHooks(hooks); }
    void useMode(TestStrategy::Mode m) { mode = m; }

    // Runs fn(syncDao) on the database's worker.
    template <typename F> auto inDb(F fn)
    {
        return await(db->run([this, &fn](db::Connection &) { return fn(db->syncDao()); }));
    }

    qint64 addRow(const QString &entityType, const QString &localId, const QString &operation,
        const QString &status = QStringLiteral("pending"), const QString &payload = QStringLiteral("{}"),
        const QString &endpoint = QStringLiteral("/customers"),
        const QString &method = QStringLiteral("POST"),
        const std::optional<QString> &lastError = std::nullopt)
    {
        return inDb([&](db::SyncDao &) {
            auto cs = db::PendingSyncsCompanion::insert(
                entityType, localId, operation, payload, endpoint, method, created, created);
            cs.status = status;
            cs.lastError = lastError;
            return db->pendingSyncs().insert(db->connection(), cs);
        });
    }

    std::optional<db::PendingSync> row(qint64 id)
    {
        return inDb([&](db::SyncDao &dao) { return dao.getPendingById(id); });
    }

    std::vector<db::PendingSync> allRows()
    {
        return inDb([&](db::SyncDao &) {
            return db->pendingSyncs().select(db->connection(), QStringLiteral("ORDER BY id"));
        });
    }

    db::SqlValue scalar(const QString &sql, const std::vector<db::SqlValue> &args = {})
    {
        return inDb([&](db::SyncDao &) { return db->connection().scalar(sql, args); });
    }

    void exec(const QString &sql, const std::vector<db::SqlValue> &args = {})
    {
        inDb([&](db::SyncDao &) { db->connection().execute(sql, args); });
    }

    TempFolder folder;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    // Whole seconds, as the outbox stores them.
    QDateTime created = QDateTime::fromSecsSinceEpoch(1780000000);
    QDateTime clock = created.addSecs(60);
    // None: no strategy at all.
    std::optional<TestStrategy::Mode> mode;
    db::SyncHooks hooks;
};

} // namespace korvo::test
