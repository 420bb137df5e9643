#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/migrations/upgrade_ladder.h"
#include "database/migrations/upgrade_rerun.h"
#include "features/splash/data/splash_services.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {
namespace installation_seed_test {

using namespace korvo::db;
using korvo::test::await;

QStringList tablesOf(Connection &c)
{
    QStringList out;
    // The search indexes (perf_ tables) hold no data of their own: they follow their tables.
    for (const ResultRow &row : c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite_%' AND name NOT LIKE "
                                                        "'perf\\_%' ESCAPE '\\' ORDER BY name"))) {
        out.append(row.textValue(QStringLiteral("name")));
    }
    return out;
}

QStringList columnsOf(Connection &c, const QString &table)
{
    QStringList out;
    for (const ResultRow &row :
        c.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), { table })) {
        out.append(row.textValue(QStringLiteral("name")));
    }
    return out;
}

// Every row of every table (the AUTOINCREMENT counters included), each as one typed text.
std::map<QString, QStringList> snapshot(Connection &c)
{
    std::map<QString, QStringList> out;
    QStringList tables = tablesOf(c);
    tables.append(QStringLiteral("sqlite_sequence"));
    for (const QString &table : tables) {
        out[table];
        QStringList parts;
        for (const QString &column : columnsOf(c, table)) {
            parts.append(QStringLiteral("quote(\"") + column + QStringLiteral("\")"));
        }
        for (const ResultRow &row :
            c.select(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || '|' || "))
                + QStringLiteral(" AS r FROM \"") + table + QStringLiteral("\" ORDER BY rowid"))) {
            out[table].append(row.textValue(QStringLiteral("r")));
        }
    }
    return out;
}

// One row in every table with every column set, and the rows the older steps rewrote: a second
// stock row, a watermark per list, a failed invoice in the outbox, an invoice whose discount
// value is unset.
void fillData(Connection &c)
{
    c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    for (const QString &table : tablesOf(c)) {
        QStringList names;
        QStringList values;
        for (const ResultRow &column :
            c.select(QStringLiteral("SELECT name, upper(type) AS t FROM pragma_table_info(?)"), { table })) {
            const QString type = column.textValue(QStringLiteral("t"));
            names.append(QLatin1Char('"') + column.textValue(QStringLiteral("name")) + QLatin1Char('"'));
            values.append(type.contains(QLatin1String("INT")) ? QStringLiteral("1")
                    : type.contains(QLatin1String("REAL"))    ? QStringLiteral("2.5")
                    : type.contains(QLatin1String("BLOB"))    ? QStringLiteral("x'00'")
                                                              : QStringLiteral("'x'"));
        }
        c.execute(QStringLiteral("INSERT OR IGNORE INTO \"") + table + QStringLiteral("\" (")
            + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    c.execute(
        QStringLiteral("INSERT INTO product_stocks (id, product_id, warehouse_id, quantity, variation_id) "
                       "VALUES (40, 1, 1, 5, 0)"));
    for (const char *list : { "roles", "invoices", "receipts", "cash_vaults", "customers", "cost_layers",
             "shifts", "employee_salary_payments" }) {
        c.execute(QStringLiteral(
                      "INSERT OR REPLACE INTO sync_metadata (entity_type, last_synced_at) VALUES (?, ?)"),
            { QString::fromLatin1(list), qint64(1765000000) });
    }
    c.execute(QStringLiteral(
        "UPDATE pending_syncs SET entity_type = 'invoice', status = 'failed', retry_count = 4"));
    c.execute(QStringLiteral("UPDATE invoices SET discount = 7, discount_value = NULL"));
    c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

QStringList emptyTables(const std::map<QString, QStringList> &rows)
{
    QStringList out;
    for (const auto &[table, list] : rows) {
        if (list.isEmpty()) {
            out.append(table);
        }
    }
    return out;
}

TEST(InstallationSeed, SeedingChangesNoRowOfAFileHoldingData)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    auto db = AppDatabase::forTesting(file);
    await(db->run([](Connection &c) { fillData(c); }));
    const auto before = await(db->run([](Connection &c) { return snapshot(c); }));
    // The fixture means something only if most tables hold a row.
    ASSERT_LT(emptyTables(before).size(), 5) << emptyTables(before).join(u' ').toStdString();

    await(korvo::seedInstallation(*db));
    const auto after = await(db->run([](Connection &c) { return snapshot(c); }));
    for (const auto &[table, rows] : before) {
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    }
    EXPECT_EQ(after.size(), before.size());
}

TEST(InstallationSeed, TheWholeLadderOnceMoreWouldHaveRewrittenData)
{
    // Why the seeding runs the additive steps only: the whole ladder from 15 over current data
    // drops columns' values on rebuilds, merges stock, resets watermarks and re-queues failures.
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    auto db = AppDatabase::forTesting(file);
    await(db->run([](Connection &c) { fillData(c); }));
    const auto before = await(db->run([](Connection &c) { return snapshot(c); }));
    await(db->run([](Connection &c) { UpgradeLadder::run(c, 15, AppDatabase::kSchemaVersion, {}); }));
    const auto after = await(db->run([](Connection &c) { return snapshot(c); }));
    EXPECT_NE(after.at(QStringLiteral("sync_metadata")), before.at(QStringLiteral("sync_metadata")));
    EXPECT_NE(after.at(QStringLiteral("receipts")), before.at(QStringLiteral("receipts")));
}

TEST(InstallationSeed, AdditiveStatementsAreTheSchemaOnes)
{
    int additive = 0;
    int other = 0;
    for (const LadderStep &step : UpgradeLadder::steps()) {
        for (const LadderStatement &s : step.statements) {
            (UpgradeRerun::isAdditive(s) ? additive : other) += 1;
            if (s.kind == LadderStatement::Kind::Raw && UpgradeRerun::isAdditive(s)) {
                const QString sql = s.sql.toUpper();
                EXPECT_FALSE(sql.contains(QLatin1String("DROP")) || sql.startsWith(QLatin1String("UPDATE"))
                    || sql.startsWith(QLatin1String("DELETE")))
                    << s.sql.toStdString();
            }
        }
    }
    EXPECT_GT(additive, 100);
    EXPECT_GT(other, 20);
}

TEST(InstallationSeed, AMissingColumnComesBackEvenWhenItsGroupMateIsThere)
{
    korvo::test::TempFolder folder;
    auto db = AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    const auto hasColumn = [&db](const char *table, const char *column) {
        return await(db->run([table, column](Connection &c) {
            return columnsOf(c, QString::fromLatin1(table)).contains(QString::fromLatin1(column));
        }));
    };
    await(db->run([](Connection &c) {
        c.execute(QStringLiteral("ALTER TABLE invoices DROP COLUMN current_balance"));
    }));
    ASSERT_FALSE(hasColumn("invoices", "current_balance"));
    ASSERT_TRUE(hasColumn("invoices", "previous_balance"));

    await(korvo::seedInstallation(*db));
    EXPECT_TRUE(hasColumn("invoices", "current_balance"));
    const auto rows = await(db->run([](Connection &c) { return snapshot(c); }));
    EXPECT_TRUE(rows.at(QStringLiteral("invoices")).isEmpty());
}

} // namespace installation_seed_test
} // namespace
