#include "database/daos/dao_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

SalesRoutesCompanion route(
    const QString &id, const QString &name, std::optional<qint64> rep = std::nullopt, bool active = true)
{
    SalesRoutesCompanion r;
    r.id = id;
    r.repUserId = rep;
    r.name = name;
    r.isActive = active;
    return r;
}

class SalesRoutesDaoTest : public korvo::test::DaoFixture {
protected:
    std::vector<qint64> customersOf(const QString &routeId)
    {
        std::vector<qint64> out;
        qint64 expectedOrder = 0;
        for (const SalesRouteCustomer &c :
            run([&](AppDatabase &d) { return d.salesRoutesDao().customersOf(routeId); })) {
            EXPECT_EQ(c.sortOrder, expectedOrder++);
            out.push_back(c.customerId);
        }
        return out;
    }
    std::vector<QString> routeIds()
    {
        std::vector<QString> ids;
        for (const SalesRoute &r : run([](AppDatabase &d) { return d.salesRoutesDao().allRoutes(); })) {
            ids.push_back(r.id);
        }
        return ids;
    }
};

TEST_F(SalesRoutesDaoTest, CustomersKeepTheSavedOrderAndAreReplacedWhole)
{
    QObject context;
    std::vector<QHash<QString, qint64>> counts;
    auto handle = run([&](AppDatabase &d) {
        return d.salesRoutesDao().watchCustomerCounts(
            &context, [&](QHash<QString, qint64> c) { counts.push_back(c); });
    });
    run([](AppDatabase &d) {
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r1"), QStringLiteral("North")), { 7, 3, 9 });
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r2"), QStringLiteral("South")), { 3, 3 });
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r3"), QStringLiteral("East")), {});
        return 0;
    });
    settle();
    EXPECT_EQ(customersOf(QStringLiteral("r1")), (std::vector<qint64> { 7, 3, 9 }));
    EXPECT_EQ(customersOf(QStringLiteral("r2")), (std::vector<qint64> { 3, 3 }));
    EXPECT_EQ(counts.back(), (QHash<QString, qint64> { { "r1", 3 }, { "r2", 2 } }));

    run([](AppDatabase &d) {
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r1"), QStringLiteral("North")), { 3 });
        return 0;
    });
    EXPECT_EQ(customersOf(QStringLiteral("r1")), (std::vector<qint64> { 3 }));

    const auto both = run([](AppDatabase &d) {
        return d.salesRoutesDao().customersOfRoutes({ QStringLiteral("r2"), QStringLiteral("r1") });
    });
    ASSERT_EQ(both.size(), 3U);
    EXPECT_EQ(both[0].routeId, QStringLiteral("r1"));
    EXPECT_EQ(both[1].routeId, QStringLiteral("r2"));
    EXPECT_TRUE(run([](AppDatabase &d) { return d.salesRoutesDao().customersOfRoutes({}); }).empty());
}

TEST_F(SalesRoutesDaoTest, CustomersOfALongRouteListComeInOneOrder)
{
    run([](AppDatabase &d) {
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r1"), QStringLiteral("North")), { 7, 3 });
        d.salesRoutesDao().saveRoute(route(QStringLiteral("r2"), QStringLiteral("South")), { 5 });
        return 0;
    });
    // More ids than one statement binds: r2 is read in the first chunk, r1 in the last.
    std::vector<QString> ids { QStringLiteral("r2") };
    for (int i = 0; i < 1200; ++i) {
        ids.push_back(QStringLiteral("none-") + QString::number(i));
    }
    ids.push_back(QStringLiteral("r1"));
    const auto found = run([&](AppDatabase &d) { return d.salesRoutesDao().customersOfRoutes(ids); });
    std::vector<std::pair<QString, qint64>> seen;
    for (const SalesRouteCustomer &c : found) {
        seen.emplace_back(c.routeId, c.customerId);
    }
    EXPECT_EQ(seen,
        (std::vector<std::pair<QString, qint64>> {
            { QStringLiteral("r1"), 7 }, { QStringLiteral("r1"), 3 }, { QStringLiteral("r2"), 5 } }));
}

TEST_F(SalesRoutesDaoTest, ActiveRoutesOfARepresentativeByName)
{
    run([](AppDatabase &d) {
        d.salesRoutesDao().saveRoute(route(QStringLiteral("b"), QStringLiteral("Beta"), 4), {});
        d.salesRoutesDao().saveRoute(route(QStringLiteral("a"), QStringLiteral("Alpha"), 4), {});
        d.salesRoutesDao().saveRoute(route(QStringLiteral("off"), QStringLiteral("Off"), 4, false), {});
        d.salesRoutesDao().saveRoute(route(QStringLiteral("x"), QStringLiteral("Other"), 5), {});
        return 0;
    });
    std::vector<QString> names;
    for (const SalesRoute &r : run([](AppDatabase &d) { return d.salesRoutesDao().activeRoutesOf(4); })) {
        names.push_back(r.name);
    }
    EXPECT_EQ(names, (std::vector<QString> { "Alpha", "Beta" }));
}

TEST_F(SalesRoutesDaoTest, ServerListMirrorsAllButHeldBackRoutes)
{
    run([](AppDatabase &d) {
        d.salesRoutesDao().saveRoute(route(QStringLiteral("gone"), QStringLiteral("A")), { 1 });
        d.salesRoutesDao().saveRoute(route(QStringLiteral("held"), QStringLiteral("B local")), { 2, 3 });
        d.salesRoutesDao().saveRoute(route(QStringLiteral("kept"), QStringLiteral("C")), { 4 });
        return 0;
    });
    VisitLogsCompanion log;
    log.id = QStringLiteral("log");
    log.routeId = QStringLiteral("gone");
    log.action = QStringLiteral("check_in");
    log.locationStatus = QStringLiteral("near");
    log.visitDate = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    log.occurredAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    run([&](AppDatabase &d) {
        d.visitLogsDao().insertLog(log);
        d.salesRoutesDao().replaceAllFromServer({ route(QStringLiteral("held"), QStringLiteral("B server")),
                                                    route(QStringLiteral("kept"), QStringLiteral("C2")),
                                                    route(QStringLiteral("fresh"), QStringLiteral("D")) },
            { { QStringLiteral("held"), { 9 } }, { QStringLiteral("fresh"), { 5, 6 } } },
            { QStringLiteral("held") });
        return 0;
    });
    EXPECT_EQ(routeIds(), (std::vector<QString> { "held", "kept", "fresh" }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.salesRoutesDao().routeById(QStringLiteral("held")); })->name,
        QStringLiteral("B local"));
    EXPECT_EQ(customersOf(QStringLiteral("held")), (std::vector<qint64> { 2, 3 }));
    EXPECT_TRUE(customersOf(QStringLiteral("kept")).empty());
    EXPECT_EQ(customersOf(QStringLiteral("fresh")), (std::vector<qint64> { 5, 6 }));
    EXPECT_TRUE(customersOf(QStringLiteral("gone")).empty());
    // Visits of a deleted route stay.
    EXPECT_EQ(scalar(QStringLiteral("SELECT route_id FROM visit_logs")), SqlValue(QStringLiteral("gone")));

    run([](AppDatabase &d) {
        d.salesRoutesDao().replaceAllFromServer({}, {}, { QStringLiteral("held") });
        return 0;
    });
    EXPECT_EQ(routeIds(), (std::vector<QString> { "held" }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sales_route_customers")), SqlValue(qint64(2)));
}

class VisitLogsDaoTest : public korvo::test::DaoFixture {
protected:
    static VisitLogsCompanion log(const QString &id, const QDateTime &visitDate, const QDateTime &occurredAt,
        std::optional<qint64> user = 4)
    {
        VisitLogsCompanion l;
        l.id = id;
        l.userId = user;
        l.action = QStringLiteral("check_in");
        l.locationStatus = QStringLiteral("near");
        l.visitDate = visitDate;
        l.occurredAt = occurredAt;
        return l;
    }
    std::vector<QString> ids(const std::vector<VisitLog> &logs)
    {
        std::vector<QString> out;
        for (const VisitLog &l : logs) {
            out.push_back(l.id);
        }
        return out;
    }
};

TEST_F(VisitLogsDaoTest, LogsOfACalendarDay)
{
    const QDateTime midnight(QDate(2026, 3, 14), QTime(0, 0), Qt::LocalTime);
    const QDateTime next(QDate(2026, 3, 15), QTime(0, 0), Qt::LocalTime);
    run([&](AppDatabase &d) {
        d.visitLogsDao().insertLog(log(QStringLiteral("late"), midnight, midnight.addSecs(23 * 3600)));
        d.visitLogsDao().insertLog(log(QStringLiteral("early"), midnight, midnight.addSecs(8 * 3600)));
        d.visitLogsDao().insertLog(
            log(QStringLiteral("other user"), midnight, midnight.addSecs(9 * 3600), 5));
        d.visitLogsDao().insertLog(log(QStringLiteral("next day"), next, next.addSecs(60)));
        d.visitLogsDao().insertLog(
            log(QStringLiteral("day before"), midnight.addSecs(-1), midnight.addSecs(-1)));
        return 0;
    });
    const QDateTime evening(QDate(2026, 3, 14), QTime(23, 59, 59, 999), Qt::LocalTime);
    EXPECT_EQ(ids(run([&](AppDatabase &d) { return d.visitLogsDao().logsOn(evening, 4); })),
        (std::vector<QString> { "early", "late" }));
    EXPECT_EQ(ids(run([&](AppDatabase &d) { return d.visitLogsDao().logsOn(evening); })),
        (std::vector<QString> { "early", "other user", "late" }));
    EXPECT_EQ(ids(run([&](AppDatabase &d) { return d.visitLogsDao().logsOn(next); })),
        (std::vector<QString> { "next day" }));

    QObject context;
    std::vector<std::vector<QString>> seen;
    auto handle = run([&](AppDatabase &d) {
        return d.visitLogsDao().watchLogsOn(
            next, &context, [&](std::vector<VisitLog> logs) { seen.push_back(ids(logs)); });
    });
    settle();
    run([&](AppDatabase &d) {
        d.visitLogsDao().insertLog(log(QStringLiteral("next again"), next, next.addSecs(120)));
        return 0;
    });
    settle();
    EXPECT_EQ(seen, (std::vector<std::vector<QString>> { { "next day" }, { "next day", "next again" } }));
}

TEST_F(VisitLogsDaoTest, ADuplicateIdKeepsTheFirstLog)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    run([&](AppDatabase &d) {
        VisitLogsCompanion first = log(QStringLiteral("same"), t, t);
        first.note = QStringLiteral("first");
        VisitLogsCompanion second = log(QStringLiteral("same"), t, t.addSecs(5), 9);
        second.note = QStringLiteral("second");
        d.visitLogsDao().insertLog(first);
        d.visitLogsDao().insertLog(second);
        return 0;
    });
    const auto logs = run([&](AppDatabase &d) { return d.visitLogsDao().logsOn(t); });
    ASSERT_EQ(logs.size(), 1U);
    EXPECT_EQ(logs[0].note, QStringLiteral("first"));
    EXPECT_EQ(logs[0].userId, 4);
}

} // namespace
