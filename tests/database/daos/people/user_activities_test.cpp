#include "people_fixture.h"

#include <QDate>
#include <QTime>
#include <QUuid>
#include <algorithm>

namespace {

using namespace korvo::db;

class UserActivities : public korvo::test::PeopleDaoTest {
protected:
    qint64 log(const QString &action, const QDateTime &at, std::optional<qint64> userId = std::nullopt,
        std::optional<QString> userName = std::nullopt, std::optional<QString> label = std::nullopt,
        std::optional<QString> type = std::nullopt, std::optional<QString> record = std::nullopt)
    {
        return run([&](AppDatabase &db, Connection &) {
            return db.userActivitiesDao().insertActivity(
                UserActivitiesCompanion { .uuid = QUuid::createUuid().toString(QUuid::WithoutBraces),
                    .userId = userId,
                    .userName = userName,
                    .action = action,
                    .entityType = type,
                    .recordId = record,
                    .entityLabel = label,
                    .createdAt = at });
        });
    }
    std::vector<qint64> idsOf(const std::vector<UserActivity> &rows)
    {
        std::vector<qint64> ids;
        for (const UserActivity &row : rows) {
            ids.push_back(row.id);
        }
        return ids;
    }
};

TEST_F(UserActivities, FilterPartsCombineAndTheWatchesFollowInserts)
{
    const QDate day(2026, 6, 10);
    const qint64 a = log(QStringLiteral("create"), QDateTime(day, QTime(8, 0)), 1, QStringLiteral("Amina"),
        QStringLiteral("Milk 1L"));
    const qint64 b = log(QStringLiteral("update"), QDateTime(day, QTime(12, 0)), 2, QStringLiteral("Bilal Z"),
        QStringLiteral("Bread"));
    const qint64 c = log(QStringLiteral("delete"), QDateTime(day.addDays(1), QTime(9, 0)), 1,
        QStringLiteral("Amina"), QStringLiteral("50%_off"));

    struct Case {
        const char *name;
        ActivityFilter filter;
        std::vector<qint64> ids;
    };
    const std::vector<Case> cases = {
        { "nothing", {}, { c, b, a } },
        { "empty set of actions", { .actions = {} }, { c, b, a } },
        { "actions", { .actions = { QStringLiteral("create"), QStringLiteral("delete") } }, { c, a } },
        { "user", { .userId = 1 }, { c, a } },
        { "from", { .from = QDateTime(day, QTime(12, 0)) }, { c, b } },
        { "to cuts the day where it falls", { .to = QDateTime(day, QTime(11, 59, 59)) }, { a } },
        { "to at the end of the day", { .to = QDateTime(day, QTime(23, 59, 59)) }, { b, a } },
        { "search in label, any case", { .search = QStringLiteral("milk") }, { a } },
        { "search in user name", { .search = QStringLiteral("bilal") }, { b } },
        { "a space is not trimmed", { .search = QStringLiteral(" ") }, { b, a } },
        { "wildcards are plain text", { .search = QStringLiteral("%_") }, { c } },
        { "all parts together",
            { .actions = { QStringLiteral("create"), QStringLiteral("update") },
                .from = QDateTime(day, QTime(0, 0)),
                .to = QDateTime(day, QTime(23, 59, 59)),
                .search = QStringLiteral("a"),
                .userId = 1 },
            { a } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::vector<qint64>> pages;
        std::vector<qint64> counts;
        auto page = run([&](AppDatabase &db, Connection &) {
            return db.userActivitiesDao().watchActivities(k.filter, 50, &context,
                [&](std::vector<UserActivity> rows) { pages.push_back(idsOf(rows)); });
        });
        auto count = run([&](AppDatabase &db, Connection &) {
            return db.userActivitiesDao().watchCount(
                k.filter, &context, [&](qint64 n) { counts.push_back(n); });
        });
        settle();
        ASSERT_EQ(pages.size(), 1U);
        EXPECT_EQ(pages[0], k.ids);
        EXPECT_EQ(counts, std::vector<qint64> { qint64(k.ids.size()) });
    }
}

TEST_F(UserActivities, PageIsLimitedAndGrowsWithEachInsert)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(10, 0));
    for (int i = 0; i < 3; ++i) {
        log(QStringLiteral("create"), start.addSecs(i));
    }
    std::vector<std::vector<qint64>> pages;
    std::vector<qint64> counts;
    auto page = run([&](AppDatabase &db, Connection &) {
        return db.userActivitiesDao().watchActivities(
            {}, 2, &context, [&](std::vector<UserActivity> rows) { pages.push_back(idsOf(rows)); });
    });
    auto count = run([&](AppDatabase &db, Connection &) {
        return db.userActivitiesDao().watchCount({}, &context, [&](qint64 n) { counts.push_back(n); });
    });
    settle();
    const qint64 newest = log(QStringLiteral("create"), start.addSecs(60));
    settle();
    ASSERT_EQ(pages.size(), 2U);
    EXPECT_EQ(pages[0], (std::vector<qint64> { 3, 2 }));
    EXPECT_EQ(pages[1], (std::vector<qint64> { newest, 3 }));
    EXPECT_EQ(counts, (std::vector<qint64> { 3, 4 }));
}

TEST_F(UserActivities, LastLabelSkipsNullLabelsOfNewerRows)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString product = QStringLiteral("product");
    log(QStringLiteral("create"), now, 1, {}, QStringLiteral("Old name"), product, QStringLiteral("7"));
    log(QStringLiteral("update"), now, 1, {}, QStringLiteral("New name"), product, QStringLiteral("7"));
    log(QStringLiteral("update"), now, 1, {}, std::nullopt, product, QStringLiteral("7"));
    log(QStringLiteral("update"), now, 1, {}, QStringLiteral("Other"), QStringLiteral("customer"),
        QStringLiteral("7"));
    const auto label = [&](const QString &type, const QString &record) {
        return run(
            [&](AppDatabase &db, Connection &) { return db.userActivitiesDao().lastLabelFor(type, record); });
    };
    EXPECT_EQ(label(product, QStringLiteral("7")), QStringLiteral("New name"));
    EXPECT_EQ(label(product, QStringLiteral("8")), std::nullopt);
    log(QStringLiteral("delete"), now, 1, {}, std::nullopt, product, QStringLiteral("9"));
    EXPECT_EQ(label(product, QStringLiteral("9")), std::nullopt);
}

TEST_F(UserActivities, DistinctUsersArePairsOfIdAndName)
{
    const QDateTime now = QDateTime::currentDateTime();
    log(QStringLiteral("a"), now, 1, QStringLiteral("Amina"));
    log(QStringLiteral("a"), now, 1, QStringLiteral("Amina"));
    log(QStringLiteral("a"), now, 1, QStringLiteral("Amina B"));
    log(QStringLiteral("a"), now, 2, std::nullopt);
    log(QStringLiteral("a"), now, std::nullopt, QStringLiteral("system"));
    auto users = run([](AppDatabase &db, Connection &) { return db.userActivitiesDao().getDistinctUsers(); });
    std::sort(users.begin(), users.end());
    const std::vector<std::pair<qint64, QString>> expected { { 1, QStringLiteral("Amina") },
        { 1, QStringLiteral("Amina B") }, { 2, QString() } };
    EXPECT_EQ(users, expected);
}

TEST_F(UserActivities, PruneKeepsNinetyDaysAndTheNewestFiftyThousand)
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 old = log(QStringLiteral("old"), now.addDays(-91));
    const qint64 edge = log(QStringLiteral("edge"), now.addDays(-89));
    // 50,001 recent rows, one second apart, the oldest first.
    run([&](AppDatabase &, Connection &c) {
        return c.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50001) "
                           "INSERT INTO user_activities (uuid, action, created_at) "
                           "SELECT 'u' || i, 'bulk', ? + i FROM n"),
            { now.addDays(-1).toSecsSinceEpoch() });
    });
    run([](AppDatabase &db, Connection &) {
        db.userActivitiesDao().pruneOld();
        return 0;
    });
    EXPECT_EQ(count(QStringLiteral("user_activities")), 50000);
    EXPECT_EQ(count(QStringLiteral("user_activities"), QStringLiteral("id IN (?, ?)"), { old, edge }), 0);
    EXPECT_EQ(count(QStringLiteral("user_activities"), QStringLiteral("uuid = 'u1'")), 0);
    EXPECT_EQ(count(QStringLiteral("user_activities"), QStringLiteral("uuid = 'u2'")), 1);
}

TEST_F(UserActivities, PruneDropsOnlyRowsOlderThanNinetyDays)
{
    const QDateTime now = QDateTime::currentDateTime();
    log(QStringLiteral("old"), now.addDays(-90).addSecs(-5));
    const qint64 kept = log(QStringLiteral("kept"), now.addDays(-90).addSecs(60));
    run([](AppDatabase &db, Connection &) {
        db.userActivitiesDao().pruneOld();
        return 0;
    });
    EXPECT_EQ(count(QStringLiteral("user_activities")), 1);
    EXPECT_EQ(count(QStringLiteral("user_activities"), QStringLiteral("id = ?"), { kept }), 1);
}

} // namespace
