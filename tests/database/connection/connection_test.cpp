#include "database/connection/connection.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace korvo::db;

TEST(Connection, SameTextWhileSteppingGetsAStatementOfItsOwn)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("c.sqlite")));
    c.open();
    c.executeScript(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);"));
    const QString sql = QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v");
    Statement outer = c.prepare(sql);
    outer.bind(1, qint64(1));
    std::vector<qint64> seen;
    while (outer.step()) {
        // Running the same text inside the loop must not reset the outer one.
        const auto inner = c.select(sql, { qint64(3) });
        ASSERT_EQ(inner.size(), 1U);
        seen.push_back(sqlite3_column_int64(outer.handle(), 0));
    }
    EXPECT_EQ(seen, (std::vector<qint64> { 1, 2, 3 }));
}

TEST(Connection, ErrorsCarrySqliteCodesAndLeaveTheTransactionUsable)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("c.sqlite")));
    c.open();
    c.executeScript(QStringLiteral("CREATE TABLE t (v INTEGER NOT NULL UNIQUE);"));
    try {
        c.execute(QStringLiteral("INSERT INTO t VALUES (NULL)"));
        FAIL();
    } catch (const SqliteException &e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_NOTNULL);
    }
    EXPECT_THROW(c.execute(QStringLiteral("SELEC 1")), SqliteException);
    c.transaction([&] {
        c.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO t VALUES (1)")), SqliteException);
        c.execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    });
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")), SqlValue(qint64(2)));
    EXPECT_FALSE(c.inTransaction());
}

} // namespace
