#include "database/daos/people/people_sql.h"
#include "people_fixture.h"

#include <QDate>
#include <QTime>

namespace {

using namespace korvo::db;
using Fixture = korvo::test::PeopleDaoTest;

class CompanySettings : public Fixture { };

TEST_F(CompanySettings, WatchAllDeliversAtOnceAndAfterEachWrite)
{
    std::vector<std::vector<CompanySetting>> seen;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.companySettingsDao().watchAll(
            &context, [&](std::vector<CompanySetting> rows) { seen.push_back(std::move(rows)); });
    });
    settle();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_TRUE(seen[0].empty());

    const qint64 id = run([](AppDatabase &db, Connection &) {
        return db.companySettingsDao().insert(
            CompanySettingsCompanion { .name = QStringLiteral("Shop"), .country = QStringLiteral("DZ") });
    });
    settle();
    run([&](AppDatabase &db, Connection &) {
        return db.companySettingsDao().insertOrUpdate(
            CompanySettingsCompanion { .id = id, .country = QStringLiteral("MA") });
    });
    settle();
    ASSERT_EQ(seen.size(), 3U);
    ASSERT_EQ(seen[1].size(), 1U);
    EXPECT_EQ(seen[1][0].country, QStringLiteral("DZ"));
    EXPECT_EQ(seen[2][0].country, QStringLiteral("MA"));

    // Dropping the handle ends the watch.
    handle.reset();
    run([](AppDatabase &db, Connection &) {
        return db.companySettingsDao().insert(CompanySettingsCompanion {});
    });
    settle();
    EXPECT_EQ(seen.size(), 3U);
}

TEST_F(CompanySettings, InsertOrUpdateInsertsWithoutIdAndUpdatesOnlyPresentColumns)
{
    const auto [first, second, rows] = run([](AppDatabase &db, Connection &) {
        CompanySettingsDao &dao = db.companySettingsDao();
        const qint64 inserted = dao.insertOrUpdate(CompanySettingsCompanion { .name = QStringLiteral("Shop"),
            .currencyCode = QStringLiteral("DZD"),
            .phone = QStringLiteral("0555") });
        const qint64 updated = dao.insertOrUpdate(CompanySettingsCompanion {
            .id = inserted, .name = QStringLiteral("New name"), .phone = std::nullopt });
        return std::tuple(inserted, updated, dao.getAll());
    });
    EXPECT_EQ(first, second);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].name, QStringLiteral("New name"));
    EXPECT_EQ(rows[0].currencyCode, QStringLiteral("DZD"));
    EXPECT_EQ(rows[0].phone, std::nullopt);
}

TEST_F(CompanySettings, GetCompanyIsEmptyThenTheRowAndFailsOnTwoRows)
{
    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.companySettingsDao().getCompany(); }),
        std::nullopt);
    run([](AppDatabase &db, Connection &) {
        return db.companySettingsDao().insert(CompanySettingsCompanion { .name = QStringLiteral("A") });
    });
    const auto company
        = run([](AppDatabase &db, Connection &) { return db.companySettingsDao().getCompany(); });
    ASSERT_TRUE(company.has_value());
    EXPECT_EQ(company->name, QStringLiteral("A"));

    run([](AppDatabase &db, Connection &) {
        return db.companySettingsDao().insert(CompanySettingsCompanion { .name = QStringLiteral("B") });
    });
    EXPECT_THROW(run([](AppDatabase &db, Connection &) { return db.companySettingsDao().getCompany(); }),
        std::runtime_error);
    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.companySettingsDao().getAll(); }).size(), 2U);
}

class DailyTargets : public Fixture {
protected:
    qint64 insertAt(const QDateTime &date, double amount)
    {
        return run([&](AppDatabase &db, Connection &) {
            return db.dailyTargetsDao().insert(
                DailyTargetsCompanion { .date = date, .targetAmount = amount });
        });
    }
    std::optional<double> amountOn(const QDateTime &moment)
    {
        const auto row
            = run([&](AppDatabase &db, Connection &) { return db.dailyTargetsDao().getByDate(moment); });
        return row ? std::optional(row->targetAmount) : std::nullopt;
    }
};

TEST_F(DailyTargets, DayRunsFromMidnightToTheLastSecondBeforeTheNext)
{
    const QDate day(2026, 3, 14);
    insertAt(QDateTime(day, QTime(23, 59, 59)), 100.0);
    insertAt(day.addDays(1).startOfDay(), 200.0);

    struct Case {
        QDateTime asked;
        std::optional<double> amount;
    };
    const Case cases[] = {
        { QDateTime(day, QTime(0, 0)), 100.0 },
        { QDateTime(day, QTime(12, 30)), 100.0 },
        { QDateTime(day.addDays(1), QTime(8, 0)), 200.0 },
        { QDateTime(day.addDays(-1), QTime(23, 59, 59)), std::nullopt },
        { QDateTime(day.addDays(2), QTime(0, 0)), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(amountOn(c.asked), c.amount);
    }
}

TEST_F(DailyTargets, TwoRowsOnOneDayGiveOneOfThem)
{
    const QDate day(2026, 5, 2);
    insertAt(QDateTime(day, QTime(0, 0)), 10.0);
    insertAt(QDateTime(day, QTime(9, 0)), 20.0);
    const auto amount = amountOn(QDateTime(day, QTime(15, 0)));
    ASSERT_TRUE(amount.has_value());
    EXPECT_TRUE(*amount == 10.0 || *amount == 20.0);
}

TEST_F(DailyTargets, TodayWatchFollowsWritesOfTodaysRow)
{
    std::vector<std::optional<double>> seen;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.dailyTargetsDao().watchTodayTarget(&context, [&](std::optional<DailyTarget> row) {
            seen.push_back(row ? std::optional(row->targetAmount) : std::nullopt);
        });
    });
    settle();
    const qint64 id = insertAt(QDate::currentDate().startOfDay(), 500.0);
    settle();
    const int changed = run([&](AppDatabase &db, Connection &) {
        return db.dailyTargetsDao().updateById(id, DailyTargetsCompanion { .targetAmount = 750.0 });
    });
    settle();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(seen, (std::vector<std::optional<double>> { std::nullopt, 500.0, 750.0 }));
    EXPECT_EQ(run([](AppDatabase &db, Connection &) {
        return db.dailyTargetsDao().getTodayTarget();
    })->targetAmount,
        750.0);
    EXPECT_EQ(run([](AppDatabase &db, Connection &) {
        return db.dailyTargetsDao().updateById(999, DailyTargetsCompanion { .targetAmount = 1.0 });
    }),
        0);
}

} // namespace
