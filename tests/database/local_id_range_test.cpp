#include "database/connection/connection.h"
#include "database/local_id_range.h"
#include "database/tables/products.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(LocalIdRange, LiftsMissingAndLowSequencesOnce)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("ids.sqlite")));
    c.open();
    ProductsTable products;
    c.executeScript(products.createTableSql());
    c.executeScript(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT);"
                                   "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT);"
                                   "INSERT INTO customers (id) VALUES (57);"
                                   "INSERT INTO users (id) VALUES (1000000005);"));
    LocalIdRange::apply(c);
    auto seq = [&](const QString &name) {
        return c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { name });
    };
    EXPECT_EQ(seq(QStringLiteral("customers")), SqlValue(qint64(1000000057)));
    EXPECT_EQ(seq(QStringLiteral("users")), SqlValue(qint64(1000000005)));
    EXPECT_EQ(seq(QStringLiteral("employee_attendance")), SqlValue(qint64(1000000000)));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_sequence")), SqlValue(qint64(24)));

    // Twice changes nothing; a pulled row with a small id leaves the range alone.
    LocalIdRange::apply(c);
    EXPECT_EQ(seq(QStringLiteral("customers")), SqlValue(qint64(1000000057)));
    products.insert(c, ProductsCompanion { .id = 57, .name = "pulled" });
    EXPECT_EQ(products.insert(c, ProductsCompanion { .name = "local" }), 1000000001);
}

TEST(LocalIdRange, FailureIsLoggedNotThrown)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("empty.sqlite")));
    c.open();
    EXPECT_NO_THROW(LocalIdRange::apply(c)); // no AUTOINCREMENT table, so no sqlite_sequence
}

TEST(LocalIdRange, Shown)
{
    EXPECT_EQ(LocalIdRange::shown(qint64(1000000042)), QStringLiteral("42"));
    EXPECT_EQ(LocalIdRange::shown(QStringLiteral("1000000042")), QStringLiteral("42"));
    EXPECT_EQ(LocalIdRange::shown(qint64(57)), QStringLiteral("57"));
    EXPECT_EQ(LocalIdRange::shown(qint64(1000000000)), QStringLiteral("1000000000"));
    EXPECT_EQ(LocalIdRange::shown(qint64(-3)), QStringLiteral("-3"));
    EXPECT_EQ(LocalIdRange::shown(QStringLiteral("INV-7")), QStringLiteral("INV-7"));
}

} // namespace
