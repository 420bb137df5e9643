#pragma once

#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace korvo::test {

// A fresh database file per test; `run` executes a block on its worker thread.
class DaoTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> db = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

    template<typename F>
    auto run(F fn)
    {
        return await(db->run([&](db::Connection &) { return fn(*db); }));
    }
    void sql(const QString &statement)
    {
        await(db->run([&](db::Connection &c) { c.execute(statement); }));
    }
    // Lets the watches run after the last commit and deliver.
    void settle()
    {
        await(db->run([](db::Connection &) {}));
        QCoreApplication::processEvents();
    }
};

} // namespace korvo::test
