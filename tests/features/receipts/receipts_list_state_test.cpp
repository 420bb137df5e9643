#include "features/receipts/presentation/cubit/receipt_cubit.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace {
namespace receipts_list_state_test {

using namespace korvo;
using namespace korvo::receipts;

db::Receipt rlsReceipt(qint64 id, double amount, const char *type = "in")
{
    db::Receipt receipt;
    receipt.id = id;
    receipt.amount = amount;
    receipt.type = QString::fromLatin1(type);
    return receipt;
}

struct SearchCase {
    const char16_t *query;
    std::vector<qint64> found;
};

class ReceiptSearch : public ::testing::TestWithParam<SearchCase> { };

// Local ids are searched as shown (without the device base), in either digit script.
TEST_P(ReceiptSearch, FindsByShownIdAndTotal)
{
    const std::vector<ReceiptRows> groups { { rlsReceipt(5, 150) }, { rlsReceipt(1000000005, 20) },
        { rlsReceipt(51, 150.5) }, { rlsReceipt(6, 7) } };
    const auto shown
        = ReceiptListFilter::apply(groups, ReceiptView::all, QString::fromUtf16(GetParam().query), {});
    std::vector<qint64> ids;
    for (const ReceiptRows &group : shown) {
        ids.push_back(group.front().id);
    }
    EXPECT_EQ(ids, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptSearch,
    ::testing::Values(SearchCase { u"#5", { 5, 1000000005, 51 } },
        SearchCase { u" #\u0665 ", { 5, 1000000005, 51 } }, SearchCase { u"#\u06F5", { 5, 1000000005, 51 } },
        SearchCase { u"150", { 5, 51 } }, SearchCase { u"150.00", {} }, SearchCase { u"150.50", { 51 } },
        SearchCase { u"150.5", { 51 } }, SearchCase { u"", { 5, 1000000005, 51, 6 } }));

TEST(ReceiptSearch, MatchesPartyNoteAndChequeNumberIgnoringCase)
{
    db::Receipt receipt = rlsReceipt(9, 10);
    receipt.note = QStringLiteral("Rent of May");
    receipt.chequeNumber = QStringLiteral("CH-77");
    const ReceiptRows group { receipt };
    EXPECT_TRUE(ReceiptListFilter::matches(group, QStringLiteral("Amina Store"), QStringLiteral("  AMINA ")));
    EXPECT_TRUE(ReceiptListFilter::matches(group, {}, QStringLiteral("may")));
    EXPECT_TRUE(ReceiptListFilter::matches(group, {}, QStringLiteral("ch-77")));
    EXPECT_FALSE(ReceiptListFilter::matches(group, {}, QStringLiteral("june")));
}

// A head of another type counts as paid but is only listed under "all".
TEST(ReceiptViews, OddTypeCountsAsPaidButShowsUnderAllOnly)
{
    const std::vector<ReceiptRows> groups { { rlsReceipt(1, 1, "in") }, { rlsReceipt(2, 1, "out") },
        { rlsReceipt(3, 1, "adjust") } };
    const auto counts = ReceiptListFilter::counts(groups);
    EXPECT_EQ(counts.at(ReceiptView::all), 3);
    EXPECT_EQ(counts.at(ReceiptView::received), 1);
    EXPECT_EQ(counts.at(ReceiptView::paid), 2);
    EXPECT_EQ(ReceiptListFilter::apply(groups, ReceiptView::paid, {}, {}).size(), 1u);
    EXPECT_EQ(ReceiptListFilter::apply(groups, ReceiptView::all, {}, {}).size(), 3u);
}

TEST(ReceiptPeriodPresets, LastMonthInJanuaryIsDecemberOfTheYearBefore)
{
    const auto presets = ReceiptPeriods::presets(QDate(2026, 1, 15));
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[3].key, QStringLiteral("last_month"));
    EXPECT_EQ(presets[3].start, QDate(2025, 12, 1));
    EXPECT_EQ(presets[3].end, QDate(2025, 12, 31));
    EXPECT_EQ(presets[2].start, QDate(2026, 1, 1));
    EXPECT_EQ(presets[2].end, QDate(2026, 1, 15));
    // A stored range on the preset's days, whatever their time, is that preset; another is custom.
    const auto current = ReceiptPeriods::current(presets, QDateTime(QDate(2025, 12, 1), QTime(0, 0)),
        QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->key, QStringLiteral("last_month"));
    EXPECT_FALSE(ReceiptPeriods::current(
        presets, QDateTime(QDate(2025, 12, 2), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0))));
    EXPECT_EQ(ReceiptPeriods::current(presets, std::nullopt, std::nullopt)->key, QStringLiteral("all_time"));
}

TEST(ReceiptPeriodPresets, BoundsAreWholeDaysAndAnUndatedReceiptOnlyInAllTime)
{
    const QDateTime start(QDate(2026, 3, 3), QTime(15, 0));
    const QDateTime end(QDate(2026, 3, 9), QTime(8, 0));
    EXPECT_TRUE(ReceiptPeriods::contains(QDateTime(QDate(2026, 3, 3), QTime(0, 0)), start, end));
    EXPECT_TRUE(ReceiptPeriods::contains(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59, 999)), start, end));
    EXPECT_FALSE(ReceiptPeriods::contains(QDateTime(QDate(2026, 3, 10), QTime(0, 0)), start, end));
    EXPECT_FALSE(ReceiptPeriods::contains(std::nullopt, start, end));
    EXPECT_TRUE(ReceiptPeriods::contains(std::nullopt, std::nullopt, std::nullopt));
    // An end before the start lets nothing through.
    EXPECT_FALSE(ReceiptPeriods::contains(QDateTime(QDate(2026, 3, 5), QTime(0, 0)), end, start));
}

class RlsFakeReads : public ReceiptListReads {
public:
    std::vector<db::Receipt> receipts;
    std::vector<db::CashVault> vaults;
    std::vector<std::vector<qint64>> reverted;
    std::optional<QString> refuseRevert;

    QCoro::Task<std::vector<db::Receipt>> allReceipts() override
    {
        auto copy = receipts;
        co_return copy;
    }
    QCoro::Task<std::vector<db::Customer>> allCustomers() override { co_return std::vector<db::Customer> {}; }
    QCoro::Task<std::vector<db::Supplier>> allSuppliers() override { co_return std::vector<db::Supplier> {}; }
    QCoro::Task<std::vector<db::CashVault>> cashVaults() override
    {
        auto copy = vaults;
        co_return copy;
    }
    QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt) override
    {
        std::vector<db::Receipt> group;
        for (const db::Receipt &row : receipts) {
            if (receipt.groupId && row.groupId == receipt.groupId) {
                group.push_back(row);
            }
        }
        if (group.empty()) {
            group.push_back(receipt);
        }
        co_return group;
    }
    QCoro::Task<void> revert(std::vector<qint64> ids) override
    {
        if (refuseRevert) {
            throw std::runtime_error("refused");
        }
        reverted.push_back(ids);
        std::erase_if(receipts,
            [&](const db::Receipt &row) { return std::find(ids.begin(), ids.end(), row.id) != ids.end(); });
        co_return;
    }
    QCoro::Task<std::optional<QString>> userNameOf(std::optional<qint64>) override
    {
        co_return std::optional<QString> {};
    }
    QCoro::Task<std::map<QString, QString>> invoiceNumbersOf(std::vector<db::Receipt>) override
    {
        co_return std::map<QString, QString> {};
    }
    QCoro::Task<std::optional<QString>> vaultAdjustmentLock(db::Receipt) override
    {
        co_return std::optional<QString> {};
    }
};

db::CashVault rlsVault(qint64 id)
{
    db::CashVault vault;
    vault.id = id;
    vault.name = QStringLiteral("Vault %1").arg(id);
    return vault;
}

db::Receipt rlsDated(qint64 id, qint64 vault, QDate day, std::optional<QString> group = std::nullopt)
{
    db::Receipt receipt = rlsReceipt(id, 10);
    receipt.vaultId = vault;
    receipt.receiptDate = QDateTime(day, QTime(10, 0));
    receipt.groupId = std::move(group);
    return receipt;
}

// A delete keeps the period and the vault; a vault that left the scope drops out of the filter.
TEST(ReceiptListState, DeleteKeepsTheFilterAndAVanishedVaultDropsOut)
{
    const QDate today = QDate::currentDate();
    RlsFakeReads reads;
    reads.vaults = { rlsVault(1), rlsVault(2) };
    reads.receipts = { rlsDated(1, 1, today, QStringLiteral("g")), rlsDated(2, 1, today, QStringLiteral("g")),
        rlsDated(3, 2, today), rlsDated(4, 1, today.addDays(-40)) };
    ReceiptCubit cubit(reads);
    std::vector<ReceiptStatus> seen;
    QObject::connect(&cubit, &ReceiptCubit::stateChanged, [&] { seen.push_back(cubit.state().status); });
    test::await(cubit.loadReceipts());
    EXPECT_EQ(seen, (std::vector<ReceiptStatus> { ReceiptStatus::loading, ReceiptStatus::loaded }));

    cubit.filterByDateRange(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(0, 0)));
    cubit.selectCashVault(reads.vaults[0]);
    EXPECT_EQ(cubit.state().filteredReceipts.size(), 2u);

    seen.clear();
    EXPECT_FALSE(test::await(cubit.deleteReceipt(reads.receipts[1])));
    EXPECT_EQ(reads.reverted, (std::vector<std::vector<qint64>> { { 1, 2 } }));
    EXPECT_EQ(seen, (std::vector<ReceiptStatus> { ReceiptStatus::loaded })); // no loading in between
    EXPECT_TRUE(cubit.state().selectedVault);
    EXPECT_TRUE(cubit.state().startDate);
    EXPECT_TRUE(cubit.state().filteredReceipts.empty());

    reads.vaults = { rlsVault(2) };
    test::await(cubit.loadReceipts());
    EXPECT_FALSE(cubit.state().selectedVault);
    EXPECT_EQ(cubit.state().filteredReceipts.size(), 1u); // the period stays
}

TEST(ReceiptListState, RefusedDeleteReturnsItsMessageAndStillReloads)
{
    RlsFakeReads reads;
    reads.receipts = { rlsReceipt(1, 5) };
    ReceiptCubit cubit(reads);
    test::await(cubit.loadReceipts());
    reads.refuseRevert = QStringLiteral("x");
    int emitted = 0;
    QObject::connect(&cubit, &ReceiptCubit::stateChanged, [&] { ++emitted; });
    EXPECT_TRUE(test::await(cubit.deleteReceipt(reads.receipts[0])));
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(cubit.state().receipts.size(), 1u);
}

TEST(ReceiptListState, GroupsKeepFirstAppearanceOrder)
{
    const std::vector<db::Receipt> rows { rlsDated(1, 1, {}, QStringLiteral("a")), rlsDated(2, 1, {}),
        rlsDated(3, 1, {}, QStringLiteral("b")), rlsDated(4, 1, {}, QStringLiteral("a")), rlsDated(5, 1, {}),
        rlsDated(6, 1, {}, QStringLiteral("b")) };
    const auto groups = ReceiptCubit::groups(rows);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[0][1].id, 4);
    EXPECT_EQ(groups[1].front().id, 2);
    EXPECT_EQ(groups[2].front().id, 3);
    EXPECT_EQ(groups[3].front().id, 5);
}

} // namespace receipts_list_state_test
} // namespace
