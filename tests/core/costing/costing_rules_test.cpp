#include "core/costing/costing_environment.h"
#include "core/costing/costing_method.h"
#include "core/costing/costing_refusal.h"
#include "core/costing/costing_settings.h"
#include "core/costing/expired_stock_guard.h"
#include "core/costing/uncovered_sales.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "support/async.h"

#include <QStringList>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace korvo::costing;
using korvo::test::await;

TEST(CostingMethodWire, ExactNamesOnlyOtherwiseTheDefaults)
{
    struct Case {
        std::optional<QString> text;
        CostingMethod method;
        std::optional<PurchaseTaxPolicy> policy;
    };
    const Case cases[] = {
        { QStringLiteral("fifo"), CostingMethod::fifo, std::nullopt },
        { QStringLiteral("FIFO"), CostingMethod::lastPurchase, std::nullopt },
        { QStringLiteral("weighted_average"), CostingMethod::weightedAverage, std::nullopt },
        { std::nullopt, CostingMethod::lastPurchase, std::nullopt },
        { QStringLiteral("recoverable"), CostingMethod::lastPurchase, PurchaseTaxPolicy::recoverable },
        { QStringLiteral("non_recoverable"), CostingMethod::lastPurchase, PurchaseTaxPolicy::nonRecoverable },
        { QStringLiteral("Non_Recoverable"), CostingMethod::lastPurchase, std::nullopt },
        { QString(), CostingMethod::lastPurchase, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<null>")).toStdString());
        EXPECT_EQ(costing_method::fromWire(c.text), c.method);
        EXPECT_EQ(purchase_tax_policy::fromWire(c.text), c.policy);
    }
    for (CostingMethod m :
        { CostingMethod::lastPurchase, CostingMethod::weightedAverage, CostingMethod::fifo }) {
        EXPECT_EQ(costing_method::fromWire(QString(costing_method::wireName(m))), m);
    }
    EXPECT_EQ(costing_method::descriptionKey(CostingMethod::weightedAverage),
        QStringLiteral("costing_weighted_average_desc"));
    EXPECT_EQ(costing_method::toString(CostingMethod::fifo), QStringLiteral("CostingMethod.fifo"));
    EXPECT_EQ(purchase_tax_policy::toString(PurchaseTaxPolicy::nonRecoverable),
        QStringLiteral("PurchaseTaxPolicy.nonRecoverable"));
}

TEST(PurchaseTaxPolicyShares, SpreadsDiscountAndNonRecoverableTax)
{
    const std::vector<PurchaseLineBase> lines { { 6.0, 10.0, 0.0 }, { 4.0, 10.0, 0.0 } }; // bases 60 and 40
    struct Case {
        const char *name;
        std::vector<double> lineTax;
        std::optional<PurchaseTaxPolicy> policy;
        double discount;
        double tax;
        std::vector<double> expected;
    };
    const Case cases[] = {
        { "recoverable: discount only", { 0, 0 }, PurchaseTaxPolicy::recoverable, 10, 15, { -6, -4 } },
        { "unset counts as recoverable", { 0, 0 }, std::nullopt, 10, 15, { -6, -4 } },
        { "own amounts that add up", { 9, 6 }, PurchaseTaxPolicy::nonRecoverable, 10, 15, { 3, 2 } },
        { "mismatch spreads by base", { 0, 0 }, PurchaseTaxPolicy::nonRecoverable, 10, 15, { 3, 2 } },
        { "own amounts skewed but adding up", { 12, 3 }, PurchaseTaxPolicy::nonRecoverable, 0, 15,
            { 12, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto shares = purchase_tax_policy::headerShares(lines, c.lineTax, c.policy, c.discount, c.tax);
        ASSERT_EQ(shares.size(), c.expected.size());
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i], c.expected[i], 1e-9);
        }
    }
    // Free lines (and a discount larger than the line) give nothing to spread over.
    const std::vector<PurchaseLineBase> free { { 0.0, 3.0, 0.0 }, { 5.0, 1.0, 8.0 } };
    EXPECT_EQ(purchase_tax_policy::headerShares(free, { 4, 4 }, PurchaseTaxPolicy::nonRecoverable, 10, 8),
        (std::vector<double> { 0.0, 0.0 }));
}

class ExpiredStockGuardTest : public ::testing::Test {
protected:
    korvo::MemoryPreferenceStore store;
    const QDateTime now { QDate(2026, 3, 10), QTime(9, 30) };
    QDateTime day(int offset) const { return QDateTime(now.date().addDays(offset), QTime(18, 0)); }
};

TEST_F(ExpiredStockGuardTest, OnlySalesAndQuotationsOfPastDaysAreRefused)
{
    const QDateTime yesterday = QDateTime(now.date().addDays(-1), QTime(23, 59, 59));
    EXPECT_TRUE(ExpiredStockGuard::violates(yesterday, QStringLiteral("sale"), now));
    EXPECT_TRUE(ExpiredStockGuard::violates(yesterday, QStringLiteral("offer"), now));
    EXPECT_FALSE(ExpiredStockGuard::violates(yesterday, QStringLiteral("purchase"), now));
    EXPECT_FALSE(ExpiredStockGuard::violates(yesterday, QStringLiteral("return_sale"), now));
    // Expiring today is still sellable, whatever the hour.
    EXPECT_FALSE(
        ExpiredStockGuard::violates(QDateTime(now.date(), QTime(0, 0)), QStringLiteral("sale"), now));
    EXPECT_FALSE(ExpiredStockGuard::violates(std::nullopt, QStringLiteral("sale"), now));

    // A cashier without the permission is blocked; one holding it and an administrator are not.
    const auto session = [&] { return sessionPermissions(store); };
    EXPECT_TRUE(ExpiredStockGuard::blocks(session(), yesterday, QStringLiteral("sale"), now));
    await(
        store.write(QStringLiteral("permissions"), QStringList { QStringLiteral("invoices.sell_expired") }));
    EXPECT_FALSE(ExpiredStockGuard::blocks(session(), yesterday, QStringLiteral("sale"), now));
    await(store.write(QStringLiteral("permissions"), QStringList { QStringLiteral("invoices.create") }));
    const PermissionCheck cashier = session();
    EXPECT_TRUE(ExpiredStockGuard::blocks(cashier, yesterday, QStringLiteral("sale"), now));
    await(store.write(QStringLiteral("isAdmin"), true));
    EXPECT_FALSE(ExpiredStockGuard::blocks(session(), yesterday, QStringLiteral("sale"), now));
    EXPECT_FALSE(ExpiredStockGuard::isEnforced(session()));
    // A check holds what the store said when it was read: the worker never reads the store.
    EXPECT_TRUE(ExpiredStockGuard::blocks(cashier, yesterday, QStringLiteral("sale"), now));
    // Without a check nothing is held.
    EXPECT_TRUE(ExpiredStockGuard::isEnforced({}));
    EXPECT_FALSE(ExpiredStockGuard::blocks({}, yesterday, QStringLiteral("purchase"), now));
}

TEST(CostingSettingsRead, TheStoredWireNamesBecomeValues)
{
    korvo::MemoryPreferenceStore store;
    EXPECT_EQ(CostingSettings::read(store), CostingSettings {});
    await(store.write(QStringLiteral("costing_method"), QStringLiteral("fifo")));
    await(store.write(QStringLiteral("purchase_tax_policy"), QStringLiteral("non_recoverable")));
    EXPECT_EQ(CostingSettings::read(store),
        (CostingSettings { CostingMethod::fifo, PurchaseTaxPolicy::nonRecoverable }));
}

TEST_F(ExpiredStockGuardTest, ExpiringSoonCountsCalendarDays)
{
    struct Case {
        int offset;
        int warningDays;
        bool expected;
    };
    const Case cases[]
        = { { 30, 30, true }, { 31, 30, false }, { -1, 30, false }, { 0, 0, true }, { 1, 0, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ExpiredStockGuard::isExpiringSoon(day(c.offset), c.warningDays, now), c.expected);
    }
    EXPECT_FALSE(ExpiredStockGuard::isExpiringSoon(std::nullopt, 30, now));
}

TEST_F(ExpiredStockGuardTest, BlockedMessageNamesTheProductOrADash)
{
    for (const auto &[name, shown] :
        { std::pair { std::optional<QString>(QStringLiteral("  Milk  ")), "Milk" },
            std::pair { std::optional<QString>(QStringLiteral("   ")), "—" },
            std::pair { std::optional<QString>(), "—" } }) {
        const auto refusal = ExpiredStockGuard::blockedRefusal(name);
        EXPECT_EQ(refusal.key(), QStringLiteral("expired_sale_blocked"));
        EXPECT_EQ(refusal.args(), QStringList { QString::fromUtf8(shown) });
    }
}

TEST(UncoveredLayerId, Md5OfTheTripleShapedLikeAUuid)
{
    // md5("uncovered|inv-1|5|0") and md5("uncovered|null|5|0").
    const QString id = UncoveredSales::idFor(QStringLiteral("inv-1"), 5, 0);
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, UncoveredSales::idFor(QStringLiteral("inv-1"), 5, 0));
    EXPECT_NE(id, UncoveredSales::idFor(QStringLiteral("inv-1"), 5, 1));
    EXPECT_EQ(UncoveredSales::idFor(std::nullopt, 5, 0), UncoveredSales::idFor(QStringLiteral("null"), 5, 0));
    EXPECT_EQ(id, QStringLiteral("d02b83b3-9e44-35b4-d22e-42f79470be87"));
}

TEST(CostingRefusalText, CarriesKeyAndArgumentsNotATranslation)
{
    const CostingRefusal refusal(QStringLiteral("invoice_purchase_drawn"), { QStringLiteral("P-1") });
    EXPECT_EQ(refusal.key(), QStringLiteral("invoice_purchase_drawn"));
    EXPECT_EQ(refusal.args(), QStringList { QStringLiteral("P-1") });
    EXPECT_STREQ(refusal.what(), "CostingRefusal: invoice_purchase_drawn [P-1]");
}

} // namespace
