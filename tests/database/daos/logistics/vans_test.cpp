#include "database/daos/dao_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

VansCompanion van(
    const QString &id, const QString &name, std::optional<qint64> rep = std::nullopt, bool active = true)
{
    VansCompanion v;
    v.id = id;
    v.repUserId = rep;
    v.name = name;
    v.isActive = active;
    return v;
}

VanParLevelsCompanion par(qint64 productId, double quantity, qint64 variationId = 0)
{
    VanParLevelsCompanion p;
    p.vanId = QStringLiteral("ignored");
    p.productId = productId;
    p.variationId = variationId;
    p.quantity = quantity;
    return p;
}

class VansDaoTest : public korvo::test::DaoFixture {
protected:
    std::vector<QString> vanIds()
    {
        std::vector<QString> ids;
        for (const Van &v : run([](AppDatabase &d) { return d.vansDao().allVans(); })) {
            ids.push_back(v.id);
        }
        return ids;
    }
    std::vector<std::pair<qint64, double>> parsOf(const QString &vanId)
    {
        std::vector<std::pair<qint64, double>> out;
        for (const VanParLevel &p : run([&](AppDatabase &d) { return d.vansDao().parLevelsOf(vanId); })) {
            EXPECT_EQ(p.vanId, vanId);
            out.emplace_back(p.productId, p.quantity);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(VansDaoTest, SaveVanUpdatesGivenColumnsAndReplacesParLevels)
{
    run([](AppDatabase &d) {
        VansCompanion first = van(QStringLiteral("v1"), QStringLiteral("Blue"), 4);
        first.plateNumber = QStringLiteral("123");
        d.vansDao().saveVan(first, { par(1, 5), par(2, 6) });
        VansCompanion again;
        again.id = QStringLiteral("v1");
        again.name = QStringLiteral("Blue van");
        d.vansDao().saveVan(again, { par(3, 7) });
        return 0;
    });
    const std::optional<Van> saved
        = run([](AppDatabase &d) { return d.vansDao().vanById(QStringLiteral("v1")); });
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Blue van"));
    EXPECT_EQ(saved->plateNumber, QStringLiteral("123"));
    EXPECT_EQ(saved->repUserId, 4);
    EXPECT_EQ(parsOf(QStringLiteral("v1")), (std::vector<std::pair<qint64, double>> { { 3, 7.0 } }));
}

TEST_F(VansDaoTest, ActiveVanOfSkipsInactiveAndOtherReps)
{
    run([](AppDatabase &d) {
        d.vansDao().saveVan(van(QStringLiteral("old"), QStringLiteral("Old"), 4, false), {});
        d.vansDao().saveVan(van(QStringLiteral("other"), QStringLiteral("Other"), 5), {});
        return 0;
    });
    EXPECT_FALSE(run([](AppDatabase &d) { return d.vansDao().activeVanOf(4); }));
    run([](AppDatabase &d) {
        d.vansDao().saveVan(van(QStringLiteral("new"), QStringLiteral("New"), 4), {});
        return 0;
    });
    EXPECT_EQ(run([](AppDatabase &d) { return d.vansDao().activeVanOf(4); })->id, QStringLiteral("new"));
}

TEST_F(VansDaoTest, ServerListMirrorsAllButHeldBackVans)
{
    run([](AppDatabase &d) {
        d.vansDao().saveVan(van(QStringLiteral("gone"), QStringLiteral("A")), { par(1, 1) });
        d.vansDao().saveVan(van(QStringLiteral("held"), QStringLiteral("B local")), { par(2, 2) });
        d.vansDao().saveVan(van(QStringLiteral("heldGone"), QStringLiteral("C")), { par(3, 3) });
        d.vansDao().saveVan(van(QStringLiteral("kept"), QStringLiteral("D")), { par(4, 4) });
        d.vansDao().replaceAllFromServer({ van(QStringLiteral("held"), QStringLiteral("B server")),
                                             van(QStringLiteral("kept"), QStringLiteral("D2")),
                                             van(QStringLiteral("fresh"), QStringLiteral("E")) },
            { { QStringLiteral("held"), { par(9, 9) } },
                { QStringLiteral("fresh"), { par(5, 5), par(6, 6) } } },
            { QStringLiteral("held"), QStringLiteral("heldGone") });
        return 0;
    });
    EXPECT_EQ(vanIds(), (std::vector<QString> { "held", "heldGone", "kept", "fresh" }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.vansDao().vanById(QStringLiteral("held")); })->name,
        QStringLiteral("B local"));
    EXPECT_EQ(parsOf(QStringLiteral("held")), (std::vector<std::pair<qint64, double>> { { 2, 2.0 } }));
    EXPECT_EQ(parsOf(QStringLiteral("heldGone")), (std::vector<std::pair<qint64, double>> { { 3, 3.0 } }));
    // Listed by the server without par levels: it ends with none.
    EXPECT_TRUE(parsOf(QStringLiteral("kept")).empty());
    EXPECT_EQ(
        parsOf(QStringLiteral("fresh")), (std::vector<std::pair<qint64, double>> { { 5, 5.0 }, { 6, 6.0 } }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM van_par_levels WHERE van_id = 'gone'")),
        SqlValue(qint64(0)));

    run([](AppDatabase &d) {
        d.vansDao().replaceAllFromServer({}, {}, {});
        return 0;
    });
    EXPECT_TRUE(vanIds().empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM van_par_levels")), SqlValue(qint64(0)));
}

TEST_F(VansDaoTest, StockSummariesCountPositiveRowsAndFollowStockChanges)
{
    sql(QStringLiteral("INSERT INTO products (id, name, purchase_price) VALUES (1, 'a', 2.5), (2, 'b', 10);"
                       "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
                       "(1, 10, 0, 4), (1, 10, 7, 2), (2, 10, 0, 0), (2, 11, 0, -3), (2, 12, 0, 1);"));
    QObject context;
    std::vector<QHash<qint64, VanStockSummary>> seen;
    std::vector<QHash<qint64, VanStockSummary>> none;
    auto handle = run([&](AppDatabase &d) {
        return d.vansDao().watchStockSummaries(
            { 10, 11 }, &context, [&](QHash<qint64, VanStockSummary> m) { seen.push_back(std::move(m)); });
    });
    auto empty = run([&](AppDatabase &d) {
        return d.vansDao().watchStockSummaries(
            {}, &context, [&](QHash<qint64, VanStockSummary> m) { none.push_back(m); });
    });
    settle();
    ASSERT_EQ(seen.size(), 1U);
    // Product 1 counts once over two variations; zero and negative rows count nowhere.
    EXPECT_EQ(seen[0], (QHash<qint64, VanStockSummary> { { 10, { 1, 15.0 } } }));
    sql(QStringLiteral("UPDATE product_stocks SET quantity = 2 WHERE warehouse_id = 11"));
    settle();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[1], (QHash<qint64, VanStockSummary> { { 10, { 1, 15.0 } }, { 11, { 1, 20.0 } } }));
    EXPECT_EQ(none, (std::vector<QHash<qint64, VanStockSummary>> { {} }));
}

class VanLoadsDaoTest : public korvo::test::DaoFixture {
protected:
    static VanLoadsCompanion load(const QString &id, const QString &vanId,
        std::optional<QDateTime> requestedAt, const QString &status = QStringLiteral("requested"))
    {
        VanLoadsCompanion l;
        l.id = id;
        l.vanId = vanId;
        l.kind = QStringLiteral("load");
        l.status = status;
        l.requestedAt = requestedAt;
        return l;
    }
    static VanLoadLinesCompanion line(qint64 productId, double qty)
    {
        VanLoadLinesCompanion l;
        l.id = 99; // never kept: lines get new keys
        l.vanLoadId = QStringLiteral("elsewhere");
        l.productId = productId;
        l.qty = qty;
        return l;
    }
    std::vector<QString> watched(const std::optional<QString> &vanId, const std::optional<QString> &status)
    {
        QObject context;
        std::vector<QString> ids;
        auto handle = run([&](AppDatabase &d) {
            return d.vanLoadsDao().watchOf(
                &context,
                [&](std::vector<VanLoad> loads) {
                    for (const VanLoad &l : loads) {
                        ids.push_back(l.id);
                    }
                },
                vanId, status);
        });
        settle();
        return ids;
    }
};

TEST_F(VanLoadsDaoTest, WatchOfFiltersAndPutsUndatedLoadsLast)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    run([&](AppDatabase &d) {
        d.vanLoadsDao().saveLoad(load(QStringLiteral("undated"), QStringLiteral("v1"), std::nullopt), {});
        d.vanLoadsDao().saveLoad(load(QStringLiteral("old"), QStringLiteral("v1"), t0), {});
        d.vanLoadsDao().saveLoad(
            load(QStringLiteral("new"), QStringLiteral("v1"), t0.addSecs(60), QStringLiteral("done")), {});
        d.vanLoadsDao().saveLoad(load(QStringLiteral("other"), QStringLiteral("v2"), t0.addSecs(30)), {});
        return 0;
    });
    struct Case {
        std::optional<QString> vanId;
        std::optional<QString> status;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases {
        { std::nullopt, std::nullopt, { "new", "other", "old", "undated" } },
        { QStringLiteral("v1"), std::nullopt, { "new", "old", "undated" } },
        { std::nullopt, QStringLiteral("requested"), { "other", "old", "undated" } },
        { QStringLiteral("v1"), QStringLiteral("requested"), { "old", "undated" } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(watched(c.vanId, c.status), c.expected);
    }
}

TEST_F(VanLoadsDaoTest, SaveLoadReplacesLinesAndDeleteLoadRemovesBoth)
{
    run([](AppDatabase &d) {
        d.vanLoadsDao().saveLoad(
            load(QStringLiteral("L"), QStringLiteral("v1"), std::nullopt), { line(1, 1), line(2, 2) });
        d.vanLoadsDao().saveLoad(
            load(QStringLiteral("L"), QStringLiteral("v1"), std::nullopt, QStringLiteral("done")),
            { line(3, 3), line(4, 4) });
        return 0;
    });
    const auto lines = run([](AppDatabase &d) { return d.vanLoadsDao().linesOf(QStringLiteral("L")); });
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].productId, 3);
    EXPECT_EQ(lines[1].productId, 4);
    EXPECT_EQ(lines[0].vanLoadId, QStringLiteral("L"));
    EXPECT_LT(lines[0].id, lines[1].id);
    EXPECT_EQ(run([](AppDatabase &d) { return d.vanLoadsDao().loadById(QStringLiteral("L")); })->status,
        QStringLiteral("done"));

    run([](AppDatabase &d) {
        d.vanLoadsDao().saveLoad(load(QStringLiteral("L"), QStringLiteral("v1"), std::nullopt), {});
        return 0;
    });
    EXPECT_TRUE(run([](AppDatabase &d) { return d.vanLoadsDao().linesOf(QStringLiteral("L")); }).empty());

    run([](AppDatabase &d) {
        d.vanLoadsDao().saveLoad(
            load(QStringLiteral("M"), QStringLiteral("v1"), std::nullopt), { line(5, 5) });
        d.vanLoadsDao().deleteLoad(QStringLiteral("M"));
        d.vanLoadsDao().deleteLoad(QStringLiteral("nothing"));
        return 0;
    });
    EXPECT_FALSE(run([](AppDatabase &d) { return d.vanLoadsDao().loadById(QStringLiteral("M")); }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM van_load_lines")), SqlValue(qint64(0)));
    EXPECT_TRUE(
        run([](AppDatabase &d) { return d.vanLoadsDao().loadById(QStringLiteral("L")); }).has_value());
}

} // namespace
