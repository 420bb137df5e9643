#include "core/party/party_activity.h"
#include "core/party/party_details_format.h"
#include "core/party/party_input.h"
#include "core/theme/appearance.h"
#include "core/theme/korvo_palette.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {

// Noon, so that hours before it stay on the same calendar day.
const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0));

struct SinceCase {
    QDateTime date;
    const char *text;
};

void PrintTo(const SinceCase &c, std::ostream *out)
{
    *out << c.text;
}

class PartySinceTest : public ::testing::TestWithParam<SinceCase> { };

TEST_P(PartySinceTest, CountsCalendarDays)
{
    test::TestRegistry registry;
    EXPECT_EQ(PartyDetailsFormat::since(GetParam().date, kNow), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, PartySinceTest,
    ::testing::Values(SinceCase { kNow.addDays(-400), "years_ago: 1" },
        SinceCase { kNow.addDays(-364), "months_ago: 12" }, SinceCase { kNow.addDays(-29), "weeks_ago: 4" },
        SinceCase { kNow.addDays(-7), "weeks_ago: 1" }, SinceCase { kNow.addDays(-6), "days_ago: 6" },
        SinceCase { kNow.addDays(-2), "days_ago: 2" },
        // 11 hours ago on the same day; 13 hours ago is the day before.
        SinceCase { kNow.addSecs(-11 * 3600), "today" }, SinceCase { kNow.addSecs(-13 * 3600), "yesterday" },
        SinceCase { kNow.addDays(3), "today" }));

TEST(PartyDetailsFormatTest, MomentShowsTodayYesterdayOrTheDate)
{
    test::TestRegistry registry;
    EXPECT_EQ(PartyDetailsFormat::moment(QDateTime(QDate(2026, 3, 15), QTime(9, 5)), kNow),
        QStringLiteral("today 09:05"));
    EXPECT_EQ(PartyDetailsFormat::moment(QDateTime(QDate(2026, 3, 14), QTime(23, 59)), kNow),
        QStringLiteral("yesterday 23:59"));
    EXPECT_EQ(PartyDetailsFormat::moment(QDateTime(QDate(2026, 3, 13), QTime(23, 59)), kNow),
        QStringLiteral("13/03/2026"));
    EXPECT_EQ(PartyDetailsFormat::moment(std::nullopt, kNow), QString());
}

TEST(PartyDetailsFormatTest, HeaderSubtitleJoinsWhatThereIs)
{
    test::TestRegistry registry;
    EXPECT_EQ(PartyDetailsFormat::headerSubtitle(std::nullopt, false, kNow), QStringLiteral("inactive"));
    EXPECT_EQ(PartyDetailsFormat::headerSubtitle(std::nullopt, true, kNow), std::nullopt);
    EXPECT_EQ(PartyDetailsFormat::headerSubtitle(std::nullopt, std::nullopt, kNow), std::nullopt);
    EXPECT_EQ(PartyDetailsFormat::headerSubtitle(kNow.addDays(-1), false, kNow),
        QStringLiteral("inactive · customer_details_joined: yesterday"));
    EXPECT_EQ(PartyDetailsFormat::joined(std::nullopt, kNow), std::nullopt);
}

struct BalanceCase {
    const char16_t *text;
    std::optional<double> amount;
    const char *error; // nullptr: valid
};

void PrintTo(const BalanceCase &c, std::ostream *out)
{
    *out << QString::fromUtf16(c.text).toStdString();
}

class OpeningBalanceTest : public ::testing::TestWithParam<BalanceCase> { };

TEST_P(OpeningBalanceTest, ParsesOrNamesTheError)
{
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(OpeningBalance::parseAmount(text), GetParam().amount);
    const std::optional<QString> error = OpeningBalance::errorKey(text);
    if (GetParam().error) {
        EXPECT_EQ(error, QString::fromLatin1(GetParam().error));
    } else {
        EXPECT_EQ(error, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningBalanceTest,
    ::testing::Values(BalanceCase { u"", 0.0, nullptr }, BalanceCase { u"   ", 0.0, nullptr },
        BalanceCase { u" 12.5 ", 12.5, nullptr }, BalanceCase { u"\u0661\u0662\u066B\u0665", 12.5, nullptr },
        BalanceCase { u"0", 0.0, nullptr }, BalanceCase { u"-5", std::nullopt, "opening_balance_no_minus" },
        BalanceCase { u"1,5", std::nullopt, "enter_valid_number" },
        BalanceCase { u"1\u066C500", std::nullopt, "enter_valid_number" },
        BalanceCase { u"\u06F1\u06F2", std::nullopt, "enter_valid_number" },
        BalanceCase { u"abc", std::nullopt, "enter_valid_number" },
        BalanceCase { u"Infinity", std::nullopt, "enter_valid_number" },
        BalanceCase { u"-Infinity", std::nullopt, "enter_valid_number" },
        BalanceCase { u"NaN", std::nullopt, "enter_valid_number" },
        BalanceCase { u"1e400", std::nullopt, "enter_valid_number" }));

TEST(PhoneKeyTest, KeepsOnlyDigits)
{
    EXPECT_EQ(phoneKey(QStringLiteral("+(1) 2-3")), QStringLiteral("123"));
    EXPECT_EQ(phoneKey(QString::fromUtf16(u"\u0660\u0665\u0661")), QStringLiteral("051"));
    EXPECT_EQ(phoneKey(QString::fromUtf16(u"\u06F0\u06F7 7")), QStringLiteral("077"));
    EXPECT_EQ(phoneKey(QStringLiteral("call me")), std::nullopt);
    EXPECT_EQ(phoneKey(std::nullopt), std::nullopt);
}

db::Customer customer(qint64 id, std::optional<bool> active)
{
    db::Customer row;
    row.id = id;
    row.isActive = active;
    return row;
}

std::vector<qint64> ids(const std::vector<db::Customer> &rows)
{
    std::vector<qint64> result;
    for (const db::Customer &row : rows) {
        result.push_back(row.id);
    }
    return result;
}

class HideInactive : public InactiveCustomersSetting {
public:
    explicit HideInactive(bool hide)
        : m_hide(hide)
    {
    }
    bool hideInactiveCustomers() const override { return m_hide; }

private:
    bool m_hide;
};

TEST(PartyPickerFilterTest, DropsInactiveButKeepsTheChosenOne)
{
    const std::vector<db::Customer> rows { customer(1, true), customer(2, false), customer(3, std::nullopt) };
    EXPECT_EQ(ids(SelectableCustomers::selectable(rows)), (std::vector<qint64> { 1, 3 }));
    EXPECT_EQ(ids(SelectableCustomers::selectable(rows, 2)), (std::vector<qint64> { 1, 2, 3 }));
    db::Supplier inactive;
    inactive.id = 9;
    inactive.isActive = false;
    EXPECT_TRUE(SelectableSuppliers::selectable({ inactive }).empty());
    EXPECT_EQ(SelectableSuppliers::selectable({ inactive }, 9).size(), 1u);

    test::TestRegistry registry;
    // Not registered: nothing is hidden.
    EXPECT_EQ(ids(VisibleCustomers::visible(rows)), (std::vector<qint64> { 1, 2, 3 }));
    registry.registry().registerSingleton<InactiveCustomersSetting>(std::make_shared<HideInactive>(true));
    EXPECT_EQ(ids(VisibleCustomers::visible(rows)), (std::vector<qint64> { 1, 3 }));
    EXPECT_EQ(ids(VisibleCustomers::visible(rows, 2)), (std::vector<qint64> { 1, 2, 3 }));
}

db::Receipt receipt(qint64 id, const char *type, const char *source, qint64 sourceId,
    std::optional<double> amount, std::optional<QDateTime> date,
    std::optional<QDateTime> created = std::nullopt)
{
    db::Receipt row;
    row.id = id;
    row.type = QString::fromLatin1(type);
    row.sourceType = QString::fromLatin1(source);
    row.sourceId = sourceId;
    row.amount = amount;
    row.receiptDate = date;
    row.createdAt = created;
    return row;
}

TEST(PartyActivitySummaryTest, KeepsOneTypeOfPartySortsAndTotals)
{
    const std::vector<db::Receipt> rows {
        receipt(1, "in", "customer", 7, 100, kNow.addDays(-3)),
        receipt(2, "out", "customer", 7, 40, std::nullopt, kNow.addDays(-1)),
        receipt(3, "in", "supplier", 7, 999, kNow), // a supplier with the same id
        receipt(4, "in", "customer", 8, 999, kNow), // another customer
        receipt(5, "adjust", "customer", 7, 5, kNow), // listed, counted in neither total
        receipt(6, "in", "customer", 7, std::nullopt, std::nullopt), // no date: the epoch, last
    };
    const PartyActivitySummary summary = PartyActivitySummary::of(rows, QStringLiteral("customer"), 7);
    std::vector<qint64> order;
    for (const db::Receipt &row : summary.receipts) {
        order.push_back(row.id);
    }
    EXPECT_EQ(order, (std::vector<qint64> { 5, 2, 1, 6 }));
    EXPECT_DOUBLE_EQ(summary.totalIn, 100);
    EXPECT_DOUBLE_EQ(summary.totalOut, 40);
}

struct DirectionCase {
    double balance;
    bool supplier;
    PartyLedgerDirection direction;
};

class LedgerDirectionTest : public ::testing::TestWithParam<DirectionCase> { };

TEST_P(LedgerDirectionTest, FollowsTheSideOfTheBalance)
{
    EXPECT_EQ(ledgerDirection(GetParam().balance, GetParam().supplier), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerDirectionTest,
    ::testing::Values(DirectionCase { 150, false, PartyLedgerDirection::owesYou },
        DirectionCase { -150, false, PartyLedgerDirection::youOwe },
        DirectionCase { -80, true, PartyLedgerDirection::owesYou },
        DirectionCase { 80, true, PartyLedgerDirection::youOwe },
        DirectionCase { 0, false, PartyLedgerDirection::clear },
        DirectionCase { 0, true, PartyLedgerDirection::clear },
        DirectionCase { 0.004, false, PartyLedgerDirection::clear }));

TEST(ExplainStepsTest, FollowTheActivePalette)
{
    test::TestRegistry registry;
    const std::vector<ExplainStep> light = explainSteps();
    ASSERT_EQ(light.size(), 3u);
    EXPECT_EQ(light[0].title, QStringLiteral("customer_last_price_step_1_title"));
    EXPECT_EQ(light[2].body, QStringLiteral("sell_at_customer_last_price_explain_3"));
    EXPECT_EQ(light[1].ink, QColor::fromRgba(KorvoPalette::light().accent700));
    registry.appearance().dark = true;
    EXPECT_EQ(explainSteps()[1].ink, QColor::fromRgba(KorvoPalette::dark().accent700));
    registry.appearance().dark = false;
}

} // namespace
} // namespace korvo
