#include "database/connection/connection.h"
#include "database/daos/catalog/search_tokens.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using namespace korvo::db::search_tokens;

TEST(SearchTokens, SplitsAtWhiteSpaceRunsAndDropsBlanks)
{
    EXPECT_EQ(searchTokens(QStringLiteral("  cola \t  1l  ")),
        (QStringList { QStringLiteral("cola"), QStringLiteral("1l") }));
    EXPECT_TRUE(searchTokens(QStringLiteral("    ")).isEmpty());
}

TEST(SearchTokens, SqlFormGroupsEveryColumnPerToken)
{
    const TokensSql sql = allTokensLikeSql(
        QStringLiteral(" red  cap "), { QStringLiteral("p.name"), QStringLiteral("p.sku") });
    EXPECT_EQ(sql.condition,
        QStringLiteral("(p.name LIKE ? ESCAPE '\\' OR p.sku LIKE ? ESCAPE '\\') AND "
                       "(p.name LIKE ? ESCAPE '\\' OR p.sku LIKE ? ESCAPE '\\')"));
    EXPECT_EQ(sql.args,
        (QStringList { QStringLiteral("%red%"), QStringLiteral("%red%"), QStringLiteral("%cap%"),
            QStringLiteral("%cap%") }));

    const TokensSql blank = allTokensLikeSql(QStringLiteral("  "), { QStringLiteral("p.name") });
    EXPECT_TRUE(blank.condition.isEmpty());
    EXPECT_TRUE(blank.args.isEmpty());
}

// The condition run by SQLite: wildcards typed by the user match only themselves, any column
// may hold any word, and a sub-select serves as a column.
TEST(SearchTokens, SqlFormMatchesLiterallyInSqlite)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("t.sqlite")));
    c.open();
    c.executeScript(QStringLiteral(
        "CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, sku TEXT);"
        "CREATE TABLE v (product_id INTEGER, code TEXT);"
        "INSERT INTO p VALUES (1, 'Water 5%', 'W1'), (2, 'Water 50', 'W2'), (3, 'Pepsi_Max', NULL),"
        " (4, 'PepsiXMax', NULL), (5, 'Cap', 'RED-9');"
        "INSERT INTO v VALUES (4, 'blue');"));
    const QStringList columns { QStringLiteral("p.name"), QStringLiteral("p.sku"),
        QStringLiteral("(SELECT group_concat(code, ' ') FROM v WHERE v.product_id = p.id)") };
    auto ids = [&](const QString &query) {
        const TokensSql sql = allTokensLikeSql(query, columns);
        std::vector<SqlValue> args(sql.args.cbegin(), sql.args.cend());
        std::vector<qint64> out;
        for (const ResultRow &row : c.select(QStringLiteral("SELECT p.id FROM p WHERE 1 AND ") + sql.condition
                     + QStringLiteral(" ORDER BY p.id"),
                 args)) {
            out.push_back(std::get<qint64>(row.at(0)));
        }
        return out;
    };
    EXPECT_EQ(ids(QStringLiteral("5%")), std::vector<qint64>({ 1 }));
    EXPECT_EQ(ids(QStringLiteral("i_m")), std::vector<qint64>({ 3 }));
    EXPECT_EQ(ids(QStringLiteral("cap red")), std::vector<qint64>({ 5 }));
    EXPECT_EQ(ids(QStringLiteral("BLUE pepsi")), std::vector<qint64>({ 4 }));
    EXPECT_EQ(ids(QStringLiteral("water cap")), std::vector<qint64>({}));
}

TEST(SearchTokens, InMemorySkipsAbsentEntriesAndCase)
{
    const std::vector<std::optional<QString>> entries { std::nullopt, QStringLiteral("coca cola"),
        QStringLiteral("SKU-77") };
    EXPECT_TRUE(matchesAllTokens(QStringLiteral("COLA sku"), entries));
    EXPECT_TRUE(matchesAllTokens(QStringLiteral("   "), entries));
    EXPECT_FALSE(matchesAllTokens(QStringLiteral("cola fanta"), entries));
    EXPECT_FALSE(matchesAllTokens(QStringLiteral("cola"), { std::nullopt }));
}

} // namespace
