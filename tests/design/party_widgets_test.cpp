#include "core/party/party_activity.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/party/party_blocks.h"
#include "design/party/party_ledger.h"
#include "design/party/party_list_pieces.h"
#include "design/party/party_sections.h"
#include "design/party/party_status_flow.h"
#include "design/tour/tour_ids.h"
#include "design_test_support.h"
#include "support/async.h"
#include "support/eventually.h"
#include "support/tour_anchor_check.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {

PartyActivitySummary summaryOf(int receipts)
{
    std::vector<db::Receipt> rows;
    for (int i = 0; i < receipts; ++i) {
        db::Receipt row;
        row.id = i + 1;
        row.type = QStringLiteral("in");
        row.sourceType = QStringLiteral("customer");
        row.sourceId = 1;
        row.amount = 10;
        rows.push_back(row);
    }
    return PartyActivitySummary::of(rows, QStringLiteral("customer"), 1);
}

struct PillCase {
    double balance;
    bool supplier;
    const char *text;
    QRgb dot;
};

class LedgerPillTest : public ::testing::TestWithParam<PillCase> { };

TEST_P(LedgerPillTest, NamesWhoOwesWhom)
{
    test::TestRegistry registry;
    PartyLedgerCard::Options options;
    options.balance = GetParam().balance;
    options.supplierSide = GetParam().supplier;
    options.labels = GetParam().supplier ? PartyLedgerLabels::supplier() : PartyLedgerLabels::customer();
    PartyLedgerCard card(options);
    ASSERT_NE(card.pill(), nullptr);
    EXPECT_EQ(card.pill()->text(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(card.pill()->dotColor(), QColor::fromRgba(GetParam().dot));
    // The amount never carries the sign.
    ASSERT_TRUE(test::waitUntil([&] { return !card.amountText().isEmpty(); }));
    EXPECT_FALSE(card.amountText().contains(u'-'));
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerPillTest,
    ::testing::Values(PillCase { 150, false, "customer_owes_you", 0xFFF99A45 },
        PillCase { -150, false, "you_owe_customer", 0xFFFF8F8F },
        PillCase { -80, true, "supplier_details_view.owes_you", 0xFFF99A45 },
        PillCase { 80, true, "supplier_details_view.you_owe", 0xFFFF8F8F },
        PillCase { 0, false, "balance_is_clear", 0xFF5FD39B }));

class CountingBreakdowns : public BalanceBreakdownViews {
public:
    QWidget *create(const PartyBalanceBreakdown &, bool, bool onDark, bool total, QWidget *parent) override
    {
        ++made;
        lastOnDark = onDark;
        lastTotal = total;
        return new QWidget(parent);
    }
    int made = 0;
    bool lastOnDark = false;
    bool lastTotal = true;
};

TEST(PartyLedgerCardTest, HiddenBalancesShowBulletsButKeepTheTotals)
{
    test::TestRegistry registry;
    auto breakdowns = std::make_shared<CountingBreakdowns>();
    registry.registry().registerSingleton<BalanceBreakdownViews>(breakdowns);
    PartyLedgerCard::Options options;
    options.balance = 150;
    options.showBalances = false;
    options.labels = PartyLedgerLabels::customer();
    options.breakdown = PartyBalanceBreakdown { 150, 100, 2 };
    PartyLedgerCard hidden(options);
    EXPECT_EQ(hidden.pill(), nullptr);
    EXPECT_EQ(hidden.breakdownBox(), nullptr);
    EXPECT_EQ(hidden.amountText(), QStringLiteral("••••"));
    // Without a summary both totals read a dash.
    EXPECT_EQ(hidden.received()->amountText(), QStringLiteral("—"));
    EXPECT_EQ(hidden.paid()->amountText(), QStringLiteral("—"));
    EXPECT_EQ(breakdowns->made, 0);

    options.showBalances = true;
    options.summary = summaryOf(2);
    PartyLedgerCard shown(options);
    EXPECT_NE(shown.breakdownBox(), nullptr);
    EXPECT_EQ(breakdowns->made, 1);
    EXPECT_TRUE(breakdowns->lastOnDark);
    EXPECT_FALSE(breakdowns->lastTotal);
    ASSERT_TRUE(test::waitUntil([&] { return !shown.received()->amountText().isEmpty(); }));
    EXPECT_NE(shown.received()->amountText(), QStringLiteral("—"));
}

TEST(PartyLedgerCardTest, TheSidesUsualMoveComesFirstAndRegistersItsAnchors)
{
    test::TestRegistry registry;
    for (const bool supplier : { false, true }) {
        QWidget screen;
        PartyLedgerCard::Options options;
        options.supplierSide = supplier;
        options.labels = supplier ? PartyLedgerLabels::supplier() : PartyLedgerLabels::customer();
        auto *card = new PartyLedgerCard(options, &screen);
        EXPECT_EQ(card->receiveButton()->isPrimary(), !supplier);
        EXPECT_EQ(card->payButton()->isPrimary(), supplier);
        screen.resize(400, 400);
        screen.show();
        card->resize(400, card->sizeHint().height());
        QApplication::processEvents();
        QAbstractButton *first
            = supplier ? static_cast<QAbstractButton *>(card->payButton()) : card->receiveButton();
        QAbstractButton *second
            = supplier ? static_cast<QAbstractButton *>(card->receiveButton()) : card->payButton();
        EXPECT_LT(first->x(), second->x());
        test::expectTourAnchors(&screen,
            supplier
                ? QStringList { tour_ids::supplierBalance, tour_ids::supplierReceive, tour_ids::supplierPay }
                : QStringList {
                    tour_ids::customerBalance, tour_ids::customerReceive, tour_ids::customerPay });
    }
    EXPECT_EQ(tour_ids::customerBalance, QStringLiteral("cust.det.balance"));
    EXPECT_EQ(tour_ids::supplierPay, QStringLiteral("sup.det.pay"));
}

struct ActivityCase {
    int receipts;
    bool viewAll;
    const char *more;
    int rows;
};

class PartyActivityLimitTest : public ::testing::TestWithParam<ActivityCase> { };

TEST_P(PartyActivityLimitTest, ListsTenAndCountsTheRest)
{
    test::TestRegistry registry;
    PartyActivitySection section({ summaryOf(GetParam().receipts), false, {}, {}, 10 });
    EXPECT_EQ(section.viewAllButton() != nullptr, GetParam().viewAll);
    EXPECT_EQ(section.moreText(), QString::fromLatin1(GetParam().more));
    EXPECT_EQ(section.rowCount(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartyActivityLimitTest,
    ::testing::Values(ActivityCase { 10, false, "", 10 },
        ActivityCase { 11, true, "and_more_transactions: 1", 10 }, ActivityCase { 0, false, "", 0 }));

TEST(PartyActivitySectionTest, LoadingErrorAndEmptyStates)
{
    test::TestRegistry registry;
    PartyActivitySection loading({ std::nullopt, false, {}, {}, 10 });
    EXPECT_NE(loading.findChild<PartySectionLoading *>(), nullptr);
    PartyActivitySection failed({ std::nullopt, true, {}, {}, 10 });
    auto *error = failed.findChild<PartySectionMessage *>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isError());
    PartyActivitySection empty({ summaryOf(0), false, QStringLiteral("hint"), {}, 10 });
    auto *message = empty.findChild<PartySectionMessage *>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("no_previous_transactions"));
    EXPECT_EQ(empty.section()->countBadge(), nullptr);
}

class FakeInvoiceList : public PartyInvoiceList {
public:
    PartyInvoiceListState state() const override { return current; }
    void close() override { *closed = true; }
    void set(PartyInvoiceListState next)
    {
        current = std::move(next);
        Q_EMIT stateChanged();
    }
    PartyInvoiceListState current;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

InvoiceListModel invoice(const char *id, const char *status, const char *payment, double due)
{
    InvoiceListModel row;
    row.id = QString::fromLatin1(id);
    row.invoiceNumber = row.id;
    row.status = QString::fromLatin1(status);
    row.paymentType = QString::fromLatin1(payment);
    row.totalAmount = 50;
    row.dueAmount = due;
    return row;
}

TEST(PartyInvoicesSectionTest, FollowsItsListAndClosesIt)
{
    test::TestRegistry registry;
    auto list = std::make_unique<FakeInvoiceList>();
    FakeInvoiceList *fake = list.get();
    const std::shared_ptr<bool> closed = fake->closed;
    bool configured = false;
    QString opened;
    {
        PartyInvoicesSection::Options options;
        options.configure = [&configured](PartyInvoiceList &) { configured = true; };
        options.title = QStringLiteral("customer_details_deferred_invoices");
        options.emptyText = QStringLiteral("no_invoices_for_supplier");
        options.onOpen = [&opened](const QString &id) { opened = id; };
        PartyInvoicesSection section(std::move(list), options);
        EXPECT_TRUE(configured);
        EXPECT_NE(section.findChild<PartySectionLoading *>(), nullptr);

        PartyInvoiceListState loaded;
        loaded.phase = PartyInvoiceListState::Phase::loaded;
        loaded.invoices = { invoice("A-1", "confirmed", "deferred", 20),
            invoice("A-2", "confirmed", "cash", 0), invoice("A-3", "cancelled", "deferred", 20) };
        fake->set(loaded);
        ASSERT_EQ(section.rowCount(), 3);
        const QList<QAbstractButton *> rows = section.rows();
        EXPECT_TRUE(static_cast<PartyInvoiceRow *>(rows[0])->showsRemaining());
        EXPECT_FALSE(static_cast<PartyInvoiceRow *>(rows[1])->showsRemaining());
        EXPECT_FALSE(static_cast<PartyInvoiceRow *>(rows[2])->showsRemaining());
        rows[1]->click();
        EXPECT_EQ(opened, QStringLiteral("A-2"));

        PartyInvoiceListState failed;
        failed.phase = PartyInvoiceListState::Phase::error;
        failed.message = QStringLiteral("boom");
        fake->set(failed);
        EXPECT_EQ(section.rowCount(), 0);
        EXPECT_FALSE(*closed);
    }
    EXPECT_TRUE(*closed);
}

TEST(PartyListPiecesTest, SummaryWithoutBalancesIsClear)
{
    test::TestRegistry registry;
    PartyBalanceSummaryCard::Options options;
    options.withBalance = 0;
    options.withoutBalance = 7;
    options.withBalanceLabel = QStringLiteral("owing");
    options.withoutBalanceLabel = QStringLiteral("no_debt");
    options.pendingStatus = QStringLiteral("to_collect");
    options.clearStatus = QStringLiteral("all_clear");
    PartyBalanceSummaryCard clear(options);
    EXPECT_EQ(clear.actionPill(), nullptr);
    EXPECT_EQ(clear.statusText(), QStringLiteral("all_clear"));
    EXPECT_EQ(clear.withBalanceText(), QStringLiteral("owing: 0"));
    EXPECT_EQ(clear.withoutBalanceText(), QStringLiteral("no_debt: 7"));
    options.withBalance = 2;
    PartyBalanceSummaryCard pending(options);
    EXPECT_NE(pending.actionPill(), nullptr);
    EXPECT_EQ(pending.statusText(), QStringLiteral("to_collect"));
}

TEST(PartyListPiecesTest, SelectedChipShowsNoDotAndEveryTapReports)
{
    test::TestRegistry registry;
    QList<QVariant> tapped;
    PartyFilterChips::Options options;
    options.values = { 0, 1 };
    options.selected = 1;
    options.label
        = [](const QVariant &v) { return v.toInt() ? QStringLiteral("owing") : QStringLiteral("all"); };
    options.count = [](const QVariant &v) { return v.toInt() ? 3 : 9; };
    options.dotColor = [](const QVariant &) { return std::optional<QColor>(Qt::red); };
    options.onSelected = [&tapped](const QVariant &v) { tapped.append(v); };
    PartyFilterChips chips(options);
    ASSERT_EQ(chips.chips().size(), 2);
    auto *all = static_cast<PartyFilterChip *>(chips.chips()[0]);
    auto *owing = static_cast<PartyFilterChip *>(chips.chips()[1]);
    EXPECT_EQ(owing->text(), QStringLiteral("owing (3)"));
    EXPECT_TRUE(all->showsDot());
    EXPECT_FALSE(owing->showsDot());
    owing->click();
    all->click();
    EXPECT_EQ(tapped, (QList<QVariant> { 1, 0 }));
}

TEST(PartyListPiecesTest, SupplierChipsReportEveryTapAndFadeToTheOwnersMode)
{
    test::TestRegistry registry;
    QList<SupplierFilterMode> tapped;
    SupplierFilterBar bar(
        SupplierFilterMode::all, [&tapped](SupplierFilterMode mode) { tapped.append(mode); });
    bar.show();
    ASSERT_EQ(bar.chips().size(), 3);
    auto *all = static_cast<SupplierFilterChip *>(bar.chips()[0]);
    auto *active = static_cast<SupplierFilterChip *>(bar.chips()[1]);
    EXPECT_EQ(all->selection(), 1.0);
    EXPECT_EQ(active->selection(), 0.0);
    // The selected chip reports a tap too.
    all->click();
    active->click();
    EXPECT_EQ(tapped, (QList<SupplierFilterMode> { SupplierFilterMode::all, SupplierFilterMode::active }));

    bar.setCurrent(SupplierFilterMode::active);
    EXPECT_TRUE(active->isSelected());
    EXPECT_FALSE(all->isSelected());
    // Not at once: the colours move over 120 ms.
    EXPECT_LT(active->selection(), 1.0);
    TRY_ASSERT_EQ(active->selection(), 1.0);
    TRY_ASSERT_EQ(all->selection(), 0.0);
}

TEST(PartyListPiecesTest, FooterAnchorsAndAvatarLetters)
{
    test::TestRegistry registry;
    QWidget screen;
    new PartyListFooter({ 120.0, QStringLiteral("add_new_customer"), KorvoIcon::personAdd, {},
                            tour_ids::customerTotal, tour_ids::customerAdd },
        &screen);
    test::expectTourAnchors(&screen, { QStringLiteral("cust.total"), QStringLiteral("cust.add") });
    PartyListFooter bare({ std::nullopt, QStringLiteral("add_supplier"), KorvoIcon::addBusiness, {},
        tour_ids::supplierTotal, tour_ids::supplierAdd });
    EXPECT_EQ(bare.totalRow(), nullptr);
    test::expectTourAnchors(&bare, { QStringLiteral("sup.add") });

    EXPECT_EQ(PartyAvatar::letterOf(QStringLiteral("  ali")), QStringLiteral("A"));
    EXPECT_EQ(PartyAvatar::letterOf(QStringLiteral("   ")), QString());
    EXPECT_EQ(PartyAvatar::letterOf(std::nullopt), QString());
    // A letter with a combining mark stays whole.
    EXPECT_EQ(PartyAvatar::letterOf(QString::fromUtf16(u"e\u0301lodie")), QString::fromUtf16(u"E\u0301"));
}

TEST(PartyBlocksTest, HeaderWithoutNameAndSectionCount)
{
    test::TestRegistry registry;
    PartyIdentityHeader header(std::nullopt, {}, std::nullopt, {});
    EXPECT_EQ(header.shownName(), QStringLiteral("not_specified"));
    EXPECT_EQ(header.avatarLetter(), QStringLiteral("?"));
    PartyDetailsSection zero(QStringLiteral("title"), {}, 0);
    EXPECT_EQ(zero.countBadge(), nullptr);
    PartyDetailsSection three(QStringLiteral("title"), { new QWidget, new QWidget }, 3);
    ASSERT_NE(three.countBadge(), nullptr);
    EXPECT_EQ(three.countBadge()->text(), QStringLiteral("3"));
}

// Answers set-active and the document check as told, and counts the writes.
class ScriptedStatus : public PartyStatusActions {
public:
    QCoro::Task<std::optional<QString>> setActive(bool active) override
    {
        writes.push_back(active);
        co_return failure;
    }
    QCoro::Task<bool> hasDocuments() override { co_return documents; }
    std::vector<bool> writes;
    std::optional<QString> failure;
    bool documents = false;
};

class PartyStatusFlowTest : public ::testing::Test {
protected:
    PartyStatusFlowTest()
    {
        window.resize(800, 600);
        window.show();
    }
    KorvoModal *modal() { return window.findChild<KorvoModal *>(); }
    QString snack()
    {
        KorvoSnackbar *bar = KorvoSnackbar::current(&window);
        return bar ? bar->message() : QString();
    }
    test::TestRegistry registry;
    QWidget window;
    std::shared_ptr<ScriptedStatus> actions = std::make_shared<ScriptedStatus>();
    int changes = 0;
    std::function<void()> onChanged = [this] { ++changes; };
};

TEST_F(PartyStatusFlowTest, CancellingTheDeactivationChangesNothing)
{
    auto task = PartyStatusFlow::toggle(&window, QStringLiteral("title"), true, onChanged, actions);
    ASSERT_NE(modal(), nullptr);
    modal()->findChild<KorvoButton *>(QStringLiteral("cancel"))->click();
    test::await(std::move(task));
    EXPECT_TRUE(actions->writes.empty());
    EXPECT_EQ(snack(), QString());
    EXPECT_EQ(changes, 0);
}

TEST_F(PartyStatusFlowTest, ConfirmedDeactivationWritesAndReloads)
{
    auto task = PartyStatusFlow::toggle(&window, QStringLiteral("title"), true, onChanged, actions);
    ASSERT_NE(modal(), nullptr);
    modal()->findChild<KorvoButton *>(QStringLiteral("confirm"))->click();
    test::await(std::move(task));
    EXPECT_EQ(actions->writes, std::vector<bool> { false });
    EXPECT_EQ(snack(), QStringLiteral("party_status.deactivated"));
    EXPECT_EQ(KorvoSnackbar::current(&window)->background(), QColor::fromRgba(KorvoColors::brand));
    EXPECT_EQ(changes, 1);
}

TEST_F(PartyStatusFlowTest, ActivatingAsksNothingAndAFailureShowsRed)
{
    test::await(PartyStatusFlow::toggle(&window, QStringLiteral("title"), false, onChanged, actions));
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(actions->writes, std::vector<bool> { true });
    EXPECT_EQ(snack(), QStringLiteral("party_status.activated"));
    actions->failure = QStringLiteral("no_permission_message");
    test::await(PartyStatusFlow::toggle(&window, QStringLiteral("title"), false, onChanged, actions));
    EXPECT_EQ(snack(), QStringLiteral("no_permission_message"));
    EXPECT_EQ(KorvoSnackbar::current(&window)->background(), QColor::fromRgba(KorvoColors::danger));
    EXPECT_EQ(changes, 1);
}

TEST_F(PartyStatusFlowTest, DeleteWithDocumentsIsRefusedOrOfferedInstead)
{
    actions->documents = true;
    // Without the edit right: the red refusal, no dialog.
    EXPECT_TRUE(test::await(PartyStatusFlow::offerInsteadOfDelete(
        &window, false, actions, QStringLiteral("locked"), QStringLiteral("refused"), onChanged)));
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(snack(), QStringLiteral("refused"));
    EXPECT_EQ(KorvoSnackbar::current(&window)->background(), QColor::fromRgba(KorvoColors::danger));
    EXPECT_TRUE(actions->writes.empty());

    // With it: the offer to deactivate instead.
    auto task = PartyStatusFlow::offerInsteadOfDelete(
        &window, true, actions, QStringLiteral("locked"), QStringLiteral("refused"), onChanged);
    ASSERT_NE(modal(), nullptr);
    modal()->findChild<KorvoButton *>(QStringLiteral("confirm"))->click();
    EXPECT_TRUE(test::await(std::move(task)));
    EXPECT_EQ(actions->writes, std::vector<bool> { false });
    EXPECT_EQ(changes, 1);

    // No documents: nothing from this flow, the caller deletes.
    actions->documents = false;
    EXPECT_FALSE(test::await(PartyStatusFlow::offerInsteadOfDelete(
        &window, true, actions, QStringLiteral("locked"), QStringLiteral("refused"), onChanged)));
}

TEST_F(PartyStatusFlowTest, AClosedPageGetsNothingFurther)
{
    auto *page = new QWidget(&window);
    page->show();
    auto task = PartyStatusFlow::toggle(page, QStringLiteral("title"), true, onChanged, actions);
    KorvoModal *open = modal();
    ASSERT_NE(open, nullptr);
    delete page;
    open->findChild<KorvoButton *>(QStringLiteral("confirm"))->click();
    test::await(std::move(task));
    EXPECT_TRUE(actions->writes.empty());
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace korvo
