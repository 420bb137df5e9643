#pragma once

#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::test {

// A fresh database file per test, with blocks run on its worker and watch deliveries settled.
class DaoFixture : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

    template <typename F> auto run(F fn)
    {
        return await(db->run([&](db::Connection &) { return fn(*db); }));
    }
    // Raw statements for fixtures the objects under test do not write.
    void sql(const QString &script)
    {
        await(db->run([&](db::Connection &c) { c.executeScript(script); }));
    }
    db::SqlValue scalar(const QString &query, const std::vector<db::SqlValue> &args = {})
    {
        return await(db->run([&](db::Connection &c) { return c.scalar(query, args); }));
    }
    // Lets every committed change reach the watches and their deliveries run.
    void settle()
    {
        await(db->run([](db::Connection &) {}));
        QCoreApplication::processEvents();
    }
};

} // namespace korvo::test
