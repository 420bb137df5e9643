#include "catalogue_checks.h"
#include "database/connection/connection.h"
#include "database/tables/money_zakat.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::textOf;

TEST(ZakatTables, DefaultsLimitsAndLocalMidnightDates)
{
    korvo::test::TempFolder folder;
    Connection connection(folder.path(QStringLiteral("zakat.sqlite")));
    connection.open();
    ZakatPeriodsTable periods;
    ZakatAdjustmentsTable adjustments;
    ZakatPaymentsTable payments;
    for (const QString &sql :
        { periods.createTableSql(), adjustments.createTableSql(), payments.createTableSql() }) {
        connection.executeScript(sql);
    }

    const QDateTime start(QDate(2024, 3, 11), QTime(0, 0));
    const QDateTime due(QDate(2025, 2, 28), QTime(0, 0));
    periods.insert(connection, ZakatPeriodsCompanion::insert(QStringLiteral("p-1"), start, due));
    const ZakatPeriod period = periods.select(connection).front();
    EXPECT_EQ(period, (ZakatPeriod { .id = "p-1", .startDate = start, .dueDate = due, .status = "draft" }));
    EXPECT_EQ(period.dueDate.date(), QDate(2025, 2, 28));

    // Closing by an update leaves the key, dates, note and creation time alone.
    periods.update(connection, ZakatPeriodsCompanion { .status = "closed", .zakatDue = 125.0 },
        QStringLiteral("id = ?"), { QStringLiteral("p-1") });
    EXPECT_EQ(periods.select(connection).front(), period.copyWith({ .status = "closed", .zakatDue = 125.0 }));

    payments.insert(connection,
        ZakatPaymentsCompanion::insert(QStringLiteral("z-1"), QStringLiteral("p-1"), 50.0, start));
    EXPECT_EQ(payments.select(connection).front(),
        (ZakatPayment { .id = "z-1", .periodId = "p-1", .amount = 50.0, .paidAt = start }));

    adjustments.insert(connection,
        ZakatAdjustmentsCompanion::insert(
            QStringLiteral("a-1"), QStringLiteral("p-1"), QStringLiteral("asset_add"), 10.0));
    const ZakatAdjustment adjustment = adjustments.select(connection).front();
    EXPECT_FALSE(adjustment.refType.has_value());
    EXPECT_NE(adjustment, adjustment.copyWith({ .amount = 11.0 }));

    const std::vector<std::tuple<const char *, VerificationResult, std::vector<QString>>> cases = {
        { "kind 24 and ref type 20",
            adjustments.validateIntegrity(ZakatAdjustmentsCompanion::insert("a", "p", textOf(24), 1.0)
                                              .copyWith({ .refType = textOf(20) }),
                true),
            {} },
        { "kind 25",
            adjustments.validateIntegrity(ZakatAdjustmentsCompanion::insert("a", "p", textOf(25), 1.0), true),
            { "kind" } },
        { "ref type 21",
            adjustments.validateIntegrity(ZakatAdjustmentsCompanion { .refType = textOf(21) }, false),
            { "refType" } },
        { "period id 37",
            payments.validateIntegrity(ZakatPaymentsCompanion::insert("z", textOf(37), 1.0, start), true),
            { "periodId" } },
        { "status 11", periods.validateIntegrity(ZakatPeriodsCompanion { .status = textOf(11) }, false),
            { "status" } },
        { "period without dates", periods.validateIntegrity(ZakatPeriodsCompanion { .id = "p" }, true),
            { "startDate", "dueDate" } },
    };
    for (const auto &[name, result, fields] : cases) {
        SCOPED_TRACE(name);
        std::vector<QString> failed;
        for (const ColumnFailure &f : result.failures) {
            failed.push_back(f.field);
        }
        EXPECT_EQ(failed, fields);
    }
}

} // namespace
