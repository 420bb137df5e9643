#pragma once

#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace korvo::test {

// A fresh database file per test. Each test file adds its own `run` (a lambda of a test
// passed through a template defined here would have no linkage in a header).
class CatalogDaoTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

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
