#pragma once

#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::test {

// A fresh database file per test, and blocks run on its worker.
class PeopleDaoTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    QObject context;

    template <typename F> auto run(F fn)
    {
        return await(database->run([&, fn](db::Connection &c) mutable { return fn(*database, c); }));
    }
    template <typename F> auto inTransaction(F fn)
    {
        return await(database->transaction([&, fn](db::Connection &c) mutable { return fn(*database, c); }));
    }
    // Lets a watch re-run and deliver what the last commit changed.
    void settle()
    {
        await(database->run([](db::Connection &) {}));
        QCoreApplication::processEvents();
        await(database->run([](db::Connection &) {}));
        QCoreApplication::processEvents();
    }
    db::SqlValue scalar(const QString &sql, const std::vector<db::SqlValue> &args = {})
    {
        return run([&](db::AppDatabase &, db::Connection &c) { return c.scalar(sql, args); });
    }
    qint64 count(const QString &table, const QString &where = QStringLiteral("1"),
        const std::vector<db::SqlValue> &args = {})
    {
        return std::get<qint64>(scalar(
            QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, args));
    }
};

} // namespace korvo::test
