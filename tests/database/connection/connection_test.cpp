#include "database/connection/connection.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace korvo::db;

void openWithThreeRows(Connection &c)
{
    c.open();
    c.executeScript(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);"));
}

TEST(Connection, SameTextWhileSteppingGetsAStatementOfItsOwn)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("c.sqlite")));
    openWithThreeRows(c);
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

int liveStatements(sqlite3 *db)
{
    int n = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        ++n;
    }
    return n;
}

// Searches and IN-lists make a new text per call: the cache keeps the most recently used.
TEST(Connection, StatementCacheStaysAtItsBoundAndKeepsWhatIsInUse)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("c.sqlite")));
    openWithThreeRows(c);
    const QString hot = QStringLiteral("SELECT COUNT(*) FROM t WHERE v <= ?");
    const auto dynamic = [](int i) -> QString { return QStringLiteral("SELECT ? + ") + QString::number(i); };

    // Being stepped while thousands of other texts pass through the cache.
    Statement outer = c.prepare(QStringLiteral("SELECT v FROM t ORDER BY v"));
    ASSERT_TRUE(outer.step());
    int hotRuns = 0;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(c.scalar(dynamic(i), { qint64(1) }), SqlValue(qint64(i + 1)));
        if (i % 100 == 0) {
            EXPECT_EQ(c.scalar(hot, { qint64(2) }), SqlValue(qint64(2)));
            ++hotRuns;
        }
    }
    EXPECT_EQ(liveStatements(c.handle()), Connection::kStatementCacheSize);
    EXPECT_EQ(sqlite3_column_int64(outer.handle(), 0), 1);
    ASSERT_TRUE(outer.step());
    EXPECT_EQ(sqlite3_column_int64(outer.handle(), 0), 2);

    // Used often, so never evicted: the same prepared statement ran every time.
    {
        Statement again = c.prepare(hot);
        EXPECT_EQ(sqlite3_stmt_status(again.handle(), SQLITE_STMTSTATUS_RUN, 0), hotRuns);
    }
    // Evicted texts are prepared again and the recent ones still run.
    for (int i : { 0, 1, 2999, 2998 }) {
        EXPECT_EQ(c.scalar(dynamic(i), { qint64(5) }), SqlValue(qint64(i + 5)));
    }
    EXPECT_EQ(liveStatements(c.handle()), Connection::kStatementCacheSize);
}

} // namespace
