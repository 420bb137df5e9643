#pragma once

#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvo::test {

// A fresh database file per test, with blocks run on its worker.
class CatalogDaoTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<korvo::db::AppDatabase> db = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

    // Runs fn(database) as one block and returns its result.
    template<typename F>
    auto run(F fn)
    {
        return await(db->run([&](korvo::db::Connection &) { return fn(*db); }));
    }
    void script(const QString &sql)
    {
        await(db->run([&](korvo::db::Connection &c) { c.executeScript(sql); }));
    }
    // Lets watches deliver what the blocks so far have committed.
    void settle()
    {
        await(db->run([](korvo::db::Connection &) {}));
        QCoreApplication::processEvents();
    }
};

} // namespace korvo::test
