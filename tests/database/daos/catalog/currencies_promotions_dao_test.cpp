#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/currencies_dao.h"
#include "database/daos/catalog/promotions_dao.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class CatalogRulesTest : public korvo::test::CatalogDaoTest {
protected:
    // Runs fn(database) as one block and returns its result.
    template <typename F> auto run(F fn)
    {
        return korvo::test::await(db->run([&](Connection &) { return fn(*db); }));
    }
    static ExchangeRatesCompanion rate(
        const QString &id, const QString &code, double value, qint64 effectiveSecs)
    {
        return ExchangeRatesCompanion::insert(id, code, value, QDateTime::fromSecsSinceEpoch(effectiveSecs));
    }
};

TEST_F(CatalogRulesTest, RecordedRateBecomesCurrentUnlessOlder)
{
    struct Case {
        const char *label;
        std::optional<qint64> currentSince; // none: no currency row; 0: a row without a rate time
        qint64 effective;
        double expectedRate;
    };
    const std::vector<Case> cases {
        { "earlier goes to history only", 2000, 1999, 1.0 },
        { "same time replaces", 2000, 2000, 3.75 },
        { "later replaces", 2000, 5000, 3.75 },
        { "no rate time takes any", 0, 10, 3.75 },
        { "no currency: history only", std::nullopt, 2000, 0 },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        script(QStringLiteral("DELETE FROM currencies; DELETE FROM exchange_rates;"));
        if (c.currentSince == 0) {
            script(QStringLiteral("INSERT INTO currencies (code, rate) VALUES ('USD', 1.0);"));
        } else if (c.currentSince) {
            script(QString(
                QStringLiteral("INSERT INTO currencies (code, rate, rate_updated_at) VALUES ('USD', 1.0, ")
                + QString::number(*c.currentSince) + QStringLiteral(");")));
        }
        const QString id = QStringLiteral("r") + QString::number(++n);
        run([&](AppDatabase &d) {
            d.currenciesDao().recordRate(rate(id, QStringLiteral("USD"), 3.75, c.effective));
            return 0;
        });
        const auto usd = run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("USD")); });
        if (c.currentSince) {
            EXPECT_EQ(usd->rate, c.expectedRate);
        } else {
            EXPECT_FALSE(usd);
        }
        EXPECT_EQ(run([](AppDatabase &d) {
            return d.currenciesDao().codesOfRates({ QStringLiteral("r1"), QStringLiteral("r2"),
                QStringLiteral("r3"), QStringLiteral("r4"), QStringLiteral("r5") });
        }),
            (QSet<QString> { QStringLiteral("USD") }));
    }
}

TEST_F(CatalogRulesTest, RateHistoryIsKeptNewestFirstAndById)
{
    script(QStringLiteral("INSERT INTO currencies (code, rate, rate_updated_at, is_active) VALUES "
                          "('EUR', 4.0, 3000, 1), ('AAA', 1, NULL, 0), ('SAR', 1, NULL, 1);"));
    QObject context;
    std::vector<std::vector<double>> history;
    std::vector<QStringList> codes;
    auto rates = db->currenciesDao().watchRates(
        QStringLiteral("EUR"), &context, [&](std::vector<ExchangeRate> rows) {
            std::vector<double> values;
            for (const auto &r : rows) {
                values.push_back(r.rate);
            }
            history.push_back(values);
        });
    auto all = db->currenciesDao().watchAll(&context, [&](std::vector<Currency> rows) {
        QStringList list;
        for (const auto &r : rows) {
            list << r.code;
        }
        codes.push_back(list);
    });
    run([](AppDatabase &d) {
        d.currenciesDao().recordRate(rate(QStringLiteral("a"), QStringLiteral("EUR"), 4.0, 3000));
        d.currenciesDao().recordRate(rate(QStringLiteral("b"), QStringLiteral("EUR"), 3.0, 1000));
        d.currenciesDao().recordRate(rate(QStringLiteral("c"), QStringLiteral("USD"), 9.0, 9000));
        // The same id again updates its row.
        d.currenciesDao().recordRate(rate(QStringLiteral("b"), QStringLiteral("EUR"), 3.5, 2000));
        return 0;
    });
    settle();
    ASSERT_FALSE(history.empty());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(history.back(), (std::vector<double> { 4.0, 3.5 }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("EUR")); })->rate, 4.0);
    EXPECT_EQ(run([](AppDatabase &d) { return d.currenciesDao().codesOfRates({}); }), QSet<QString>());
    EXPECT_EQ(run([](AppDatabase &d) {
        return d.currenciesDao().codesOfRates(
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("zz") });
    }),
        (QSet<QString> { QStringLiteral("EUR"), QStringLiteral("USD") }));
    // Inactive after every active one, whatever its code.
    EXPECT_EQ(
        codes.back(), (QStringList { QStringLiteral("EUR"), QStringLiteral("SAR"), QStringLiteral("AAA") }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.currenciesDao().allCurrencies(); }).size(), 3U);
}

TEST_F(CatalogRulesTest, CurrencyUpsertAndPulledDeltas)
{
    CurrenciesCompanion eur = CurrenciesCompanion::insert(QStringLiteral("EUR"));
    eur.name = QStringLiteral("Euro");
    eur.rate = 4.0;
    run([&](AppDatabase &d) { return d.currenciesDao().upsertCurrency(eur); });
    CurrenciesCompanion rename = CurrenciesCompanion::insert(QStringLiteral("EUR"));
    rename.name = QStringLiteral("Euro zone");
    const qint64 rowid = run([&](AppDatabase &d) { return d.currenciesDao().upsertCurrency(rename); });
    EXPECT_GT(rowid, 0);
    const auto stored = run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("EUR")); });
    EXPECT_EQ(stored->name, QStringLiteral("Euro zone"));
    EXPECT_EQ(stored->rate, 4.0);

    CurrenciesCompanion pulled = CurrenciesCompanion::insert(QStringLiteral("EUR"));
    pulled.rate = 9.0;
    CurrenciesCompanion usd = CurrenciesCompanion::insert(QStringLiteral("USD"));
    run([&](AppDatabase &d) {
        d.currenciesDao().applyCurrencyDelta(
            { QStringLiteral("EUR") }, { QStringLiteral("EUR") }, { pulled, usd });
        d.currenciesDao().applyRateDelta(
            {}, {}, { rate(QStringLiteral("x"), QStringLiteral("USD"), 2.0, 100) });
        return 0;
    });
    EXPECT_EQ(run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("EUR")); })->rate, 4.0);
    EXPECT_TRUE(run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("USD")); }));
    run([&](AppDatabase &d) {
        d.currenciesDao().applyCurrencyDelta({ QStringLiteral("USD") }, {}, {});
        d.currenciesDao().applyRateDelta({ QStringLiteral("x") }, {}, {});
        return 0;
    });
    EXPECT_FALSE(run([](AppDatabase &d) { return d.currenciesDao().byCode(QStringLiteral("USD")); }));
    EXPECT_TRUE(run([](AppDatabase &d) {
        return d.currenciesDao().codesOfRates({ QStringLiteral("x") });
    }).isEmpty());
}

TEST_F(CatalogRulesTest, PromotionsListUpsertAndDelta)
{
    auto rule = [](const char *id, const char *name) {
        return PromotionsCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(name),
            QStringLiteral("percent"), QStringLiteral("product"));
    };
    script(QStringLiteral(
        "INSERT INTO promotions (id, name, type, value, applies_to, is_active, ends_at) VALUES "
        "('p1', 'Zebra', 'percent', 10, 'all', 1, NULL), ('p2', 'Apple', 'percent', 5, 'all', 0, 1), "
        "('p3', 'Mango', 'fixed', 2, 'all', 1, 1);"));
    QObject context;
    std::vector<QStringList> order;
    auto handle = db->promotionsDao().watchAll(&context, [&](std::vector<Promotion> rows) {
        QStringList ids;
        for (const auto &r : rows) {
            ids << r.id;
        }
        order.push_back(ids);
    });
    settle();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(
        order.back(), (QStringList { QStringLiteral("p3"), QStringLiteral("p1"), QStringLiteral("p2") }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.promotionsDao().allPromotions(); }).size(), 3U);

    // An upsert on an existing id writes only the columns it sets.
    run([&](AppDatabase &d) { return d.promotionsDao().upsert(rule("p1", "Zebra 2")); });
    auto p1 = run([](AppDatabase &d) { return d.promotionsDao().byId(QStringLiteral("p1")); });
    EXPECT_EQ(p1->name, QStringLiteral("Zebra 2"));
    EXPECT_EQ(p1->value, 10.0);
    EXPECT_EQ(p1->appliesTo, QStringLiteral("product"));

    run([&](AppDatabase &d) {
        d.promotionsDao().applyServerDelta(
            { QStringLiteral("p1"), QStringLiteral("p3"), QStringLiteral("nope") }, { QStringLiteral("p1") },
            { rule("p1", "Server"), rule("p4", "New") });
        return 0;
    });
    p1 = run([](AppDatabase &d) { return d.promotionsDao().byId(QStringLiteral("p1")); });
    EXPECT_EQ(p1->name, QStringLiteral("Zebra 2"));
    EXPECT_FALSE(run([](AppDatabase &d) { return d.promotionsDao().byId(QStringLiteral("p3")); }));
    EXPECT_TRUE(run([](AppDatabase &d) { return d.promotionsDao().byId(QStringLiteral("p4")); }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.promotionsDao().deleteById(QStringLiteral("p3")); }), 0);
    EXPECT_EQ(run([](AppDatabase &d) { return d.promotionsDao().deleteById(QStringLiteral("p4")); }), 1);
}

} // namespace
