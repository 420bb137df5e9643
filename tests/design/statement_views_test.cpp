#include "core/theme/appearance.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_states.h"
#include "design/statement/statement_entry_card.h"
#include "design/statement/statement_transactions_section.h"
#include "design_test_support.h"
#include "features/invoices/data/services/invoice_settlement.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace statement_views_test {

using K = StatementEntryKind;
using Item = StatementTransactionsSection::Item;

QDateTime at(int month, int day, int hour = 9, int minute = 5)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

StatementEntry line(K kind, QDateTime date = at(3, 12), double amount = 100)
{
    StatementEntry entry;
    entry.kind = kind;
    entry.titleKey = kind == K::moneyIn ? QStringLiteral("receive") : QStringLiteral("invoice_type_sale");
    entry.date = date;
    entry.amount = amount;
    return entry;
}

struct RowCase {
    const char *type;
    K kind;
    const char *title;
};

TEST(StatementEntryRows, KindAndTitleFollowTheRowType)
{
    const RowCase cases[] = {
        { "sale", K::invoice, "invoice_type_sale" },
        { "purchase", K::invoice, "invoice_type_purchase" },
        { "sale_return", K::invoiceReturn, "invoice_type_sale_return" },
        { "purchase_return", K::invoiceReturn, "invoice_type_purchase_return" },
        { "in", K::moneyIn, "receive" },
        { "out", K::moneyOut, "pay" },
        { "cheque_returned", K::moneyOut, "cheque_returned" },
    };
    for (const RowCase &c : cases) {
        const StatementEntry::RowKind kind = StatementEntry::rowKind(QString::fromLatin1(c.type));
        EXPECT_EQ(kind.kind, c.kind) << c.type;
        EXPECT_EQ(kind.titleKey, QString::fromLatin1(c.title)) << c.type;
    }
    EXPECT_FALSE(line(K::moneyOut).isInvoice());
    EXPECT_TRUE(line(K::invoiceReturn).isInvoice());
}

TEST(StatementEntryRows, AReceiptWithoutReferenceIsNumberedByItsId)
{
    const QString receipt = QStringLiteral("receipt");
    EXPECT_EQ(StatementEntry::docNumberOf(std::nullopt, receipt, 42), QStringLiteral("#42"));
    EXPECT_EQ(StatementEntry::docNumberOf(QString(), receipt, 42), QStringLiteral("#42"));
    EXPECT_EQ(StatementEntry::docNumberOf(QStringLiteral("R-9"), receipt, 42), QStringLiteral("R-9"));
    EXPECT_EQ(StatementEntry::docNumberOf(std::nullopt, QStringLiteral("invoice"), 42), std::nullopt);
}

StatementEntry metaLine(K kind, std::optional<QString> paymentType, std::optional<QString> method,
    int products, std::optional<QString> related)
{
    StatementEntry entry = line(kind, at(3, 12, 14, 30));
    entry.paymentTypeKey = std::move(paymentType);
    entry.methodKey = std::move(method);
    entry.productCount = products;
    entry.relatedInvoice = std::move(related);
    return entry;
}

// Without a translator the keys stand for their texts.
TEST(StatementEntryStyleTest, MetaLine)
{
    test::TestRegistry guard;
    const struct {
        StatementEntry entry;
        const char *meta;
    } cases[] = {
        { metaLine(K::invoiceReturn, QStringLiteral("cash"), std::nullopt, 3, std::nullopt),
            "14:30  ·  cash  ·  products_count: 3" },
        { metaLine(K::invoice, QString(), QStringLiteral("cheque"), 0, QString()), "14:30" },
        // A money line never shows a product count or a payment type.
        { metaLine(
              K::moneyOut, QStringLiteral("deferred"), QStringLiteral("cheque"), 5, QStringLiteral("F-7")),
            "14:30  ·  cheque  ·  related_invoice: F-7" },
        { metaLine(K::invoice, std::nullopt, std::nullopt, 0, QStringLiteral("F-8")),
            "14:30  ·  related_invoice: F-8" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StatementEntryStyle::meta(c.entry), QString::fromUtf8(c.meta));
    }
}

TEST(StatementEntryStyleTest, AmountColourFollowsTheBalanceChange)
{
    test::TestRegistry guard;
    StatementEntry entry = line(K::invoice);
    entry.balanceChange = 10;
    EXPECT_EQ(StatementEntryStyle::amountInk(entry), KorvoColors::errorInk());
    entry.balanceChange = -10;
    EXPECT_EQ(StatementEntryStyle::amountInk(entry), KorvoColors::successInk());
    entry.balanceChange = 0;
    EXPECT_EQ(StatementEntryStyle::amountInk(entry), KorvoColors::ink());
    EXPECT_EQ(StatementEntryStyle::of(line(K::moneyIn)).tint, KorvoColors::successBg());
    EXPECT_EQ(StatementEntryStyle::of(line(K::invoiceReturn)).ink, KorvoColors::warningInk());
}

TEST(StatementEntryStyleTest, DayLabels)
{
    test::TestRegistry guard;
    const QDate today(2026, 3, 1);
    EXPECT_EQ(StatementEntryStyle::dayLabel(today, today), QStringLiteral("today"));
    // The day before the first of a month is the last of the previous one.
    EXPECT_EQ(StatementEntryStyle::dayLabel(QDate(2026, 2, 28), today), QStringLiteral("yesterday"));
    EXPECT_EQ(StatementEntryStyle::dayLabel(QDate(2026, 2, 27), today), QStringLiteral("27/02/2026"));
    EXPECT_EQ(StatementEntryStyle::dayLabel(QDate(2026, 3, 2), today), QStringLiteral("02/03/2026"));
}

TEST(EntryCardShellTest, InlineCountByTextScaleAndWidth)
{
    const struct {
        double scale;
        double width;
        int actions;
        int maxInline;
        int expected;
    } cases[] = {
        { 1.0, 200, 5, 3, 3 },
        { 1.3, 400, 5, 3, 2 }, // floor(352 / 130)
        { 2.0, 200, 5, 3, 1 }, // 0 is clamped to 1
        { 2.0, 200, 1, 3, 3 }, // one action is never folded
        { 1.3, 2000, 5, 3, 3 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EntryCardShell::inlineCount(c.scale, c.width, c.actions, c.maxInline), c.expected)
            << c.scale << " " << c.width;
    }
    EXPECT_DOUBLE_EQ(EntryCardShell::barHeight(1.5), 62);
}

QList<StatementCardAction> fiveActions(QStringList &ran)
{
    QList<StatementCardAction> actions;
    for (int i = 0; i < 5; ++i) {
        const QString label = QStringLiteral("action %1").arg(i);
        actions.append({ KorvoIcon::edit, label, [&ran, label] { ran.append(label); }, i == 0, i == 4 });
    }
    return actions;
}

class EntryCardTest : public ::testing::Test {
protected:
    test::TestRegistry guard;
};

TEST_F(EntryCardTest, SurplusActionsFoldIntoTheMoreMenu)
{
    QStringList ran;
    int taps = 0;
    StatementEntryCard card(
        line(K::moneyIn), false, [&taps] { ++taps; }, fiveActions(ran), 3);
    card.resize(520, 200);
    card.show();
    ASSERT_EQ(card.inlineButtons().size(), 3);
    EXPECT_EQ(card.inlineButtons().at(0)->color(), QColor::fromRgba(KorvoColors::brand));
    QTest::mouseClick(card.inlineButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList { QStringLiteral("action 1") });

    ASSERT_TRUE(card.moreMenu());
    QTest::mouseClick(card.moreMenu(), Qt::LeftButton);
    ASSERT_TRUE(card.moreMenu()->isOpen());
    auto *panel = card.moreMenu()->popup()->findChild<KorvoMenuPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->entryAt(panel->entryRect(1).center()), 1);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->entryRect(1).center());
    EXPECT_EQ(ran.last(), QStringLiteral("action 4"));
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(card.contentArea(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(EntryCardTest, LargerTextFoldsMoreActions)
{
    QStringList ran;
    guard.appearance().textFactor = 1.3;
    StatementEntryCard card(line(K::moneyIn), false, {}, fiveActions(ran), 3);
    card.resize(402, 240); // 400 inside the border
    card.show();
    EXPECT_EQ(card.inlineButtons().size(), 2);
    card.resize(2000, 240);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.inlineButtons().size(), 3);
    EXPECT_EQ(card.moreMenu() != nullptr, true);
    guard.appearance().textFactor = 1.0;
}

TEST_F(EntryCardTest, NoActionsNoBar)
{
    StatementEntryCard card(line(K::moneyIn), false, {}, {}, 3);
    card.show();
    EXPECT_TRUE(card.inlineButtons().isEmpty());
    EXPECT_EQ(card.moreMenu(), nullptr);
    EXPECT_TRUE(card.findChildren<CardActionButton *>().isEmpty());
}

TEST_F(EntryCardTest, SettlementPillAndBar)
{
    const struct {
        K kind;
        std::optional<double> remaining;
        const char *pill; // empty: no pill
        bool bar;
    } cases[] = {
        { K::invoice, 0.004, "customer_ledger.status_paid", false },
        { K::invoice, 40.0, "customer_ledger.status_partial", true },
        { K::invoice, 100.0, "customer_ledger.status_unpaid", true },
        { K::invoiceReturn, 40.0, "", false },
        { K::moneyIn, 40.0, "", false },
    };
    for (const auto &c : cases) {
        StatementEntry entry = line(c.kind, at(3, 12), 100);
        entry.remainingAmount = c.remaining;
        StatementEntryCard card(entry, false, {}, {}, 3);
        auto *pill = card.findChild<SettlementPill *>();
        EXPECT_EQ(pill ? pill->text() : QString(), QString::fromLatin1(c.pill));
        EXPECT_EQ(card.findChild<SettlementBar *>() != nullptr, c.bar) << c.pill;
    }
}

TEST_F(EntryCardTest, PartlyPaidBarShowsPaidAndRemaining)
{
    StatementEntry entry = line(K::invoice, at(3, 12), 100);
    entry.remainingAmount = 40;
    StatementEntryCard card(entry, false, {}, {}, 3);
    card.resize(500, 300);
    card.show();
    auto *bar = card.findChild<SettlementBar *>();
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->paid()->amount(), 60);
    EXPECT_DOUBLE_EQ(bar->remaining()->amount(), 40);
    EXPECT_NEAR(bar->progress()->filledWidth() / bar->progress()->width(), 0.6, 0.01);
    EXPECT_EQ(card.findChild<SettlementPill *>()->variant(), KorvoBadgeVariant::warning);
}

TEST_F(EntryCardTest, ChangeChipNoteAndBalanceRow)
{
    const auto none = BalanceAfterRow::changeChip(0.003);
    EXPECT_TRUE(none.noEffect);
    EXPECT_EQ(none.ink, KorvoColors::ink3());
    const auto lower = BalanceAfterRow::changeChip(-25);
    EXPECT_EQ(lower.sign, QStringLiteral("\u2212"));
    EXPECT_DOUBLE_EQ(lower.amount, 25);
    EXPECT_EQ(lower.ink, KorvoColors::successInk());
    EXPECT_EQ(lower.background, KorvoColors::successBg());
    const auto higher = BalanceAfterRow::changeChip(25);
    EXPECT_EQ(higher.sign, QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(higher.amount, 25);
    EXPECT_EQ(higher.ink, KorvoColors::errorInk());
    EXPECT_EQ(higher.background, KorvoColors::errorBg());

    // The row is there only when asked for; a blank note is not shown; markup stays text.
    StatementEntry entry = line(K::moneyIn);
    entry.note = QStringLiteral("   ");
    EXPECT_EQ(StatementEntryCard(entry, false, {}, {}, 3).findChild<BalanceAfterRow *>(), nullptr);
    EXPECT_EQ(StatementEntryCard(entry, true, {}, {}, 3).findChild<EntryNote *>(), nullptr);
    entry.note = QStringLiteral("  <b>paid at the door</b> ");
    StatementEntryCard noted(entry, true, {}, {}, 3);
    ASSERT_TRUE(noted.findChild<BalanceAfterRow *>());
    ASSERT_TRUE(noted.findChild<EntryNote *>());
    EXPECT_EQ(noted.findChild<EntryNote *>()->text(), QStringLiteral("<b>paid at the door</b>"));
}

TEST(StatementSectionLayout, BandsOpenEachDayAndDividersSeparateItsLines)
{
    test::TestRegistry guard;
    const QList<StatementEntry> entries { line(K::invoice, at(3, 12)), line(K::moneyIn, at(3, 12, 8)),
        line(K::invoice, at(3, 11)), line(K::moneyIn, at(3, 12, 7)) };
    const QList<Item> expected {
        { Item::Type::day, QStringLiteral("12/03/2026"), -1 },
        { Item::Type::line, {}, 0 },
        { Item::Type::divider, {}, -1 },
        { Item::Type::line, {}, 1 },
        { Item::Type::day, QStringLiteral("11/03/2026"), -1 },
        { Item::Type::line, {}, 2 },
        { Item::Type::day, QStringLiteral("12/03/2026"), -1 },
        { Item::Type::line, {}, 3 },
    };
    EXPECT_EQ(
        StatementTransactionsSection::layoutOf(entries, StatementKind::all, QDate(2026, 3, 20)), expected);
    // Filtered to money, the two 12 March lines meet under one band.
    const QList<Item> money {
        { Item::Type::day, QStringLiteral("today"), -1 },
        { Item::Type::line, {}, 1 },
        { Item::Type::divider, {}, -1 },
        { Item::Type::line, {}, 3 },
    };
    EXPECT_EQ(
        StatementTransactionsSection::layoutOf(entries, StatementKind::receipts, QDate(2026, 3, 12)), money);
}

TEST(StatementSectionLayout, FilterKinds)
{
    StatementEntry returned = line(K::moneyOut);
    returned.titleKey = StatementEntry::rowKind(QStringLiteral("cheque_returned")).titleKey;
    const struct {
        StatementEntry entry;
        bool invoices;
        bool receipts;
    } cases[] = { { line(K::invoice), true, false }, { line(K::invoiceReturn), true, false },
        { line(K::moneyIn), false, true }, { returned, false, true } };
    for (const auto &c : cases) {
        EXPECT_TRUE(StatementTransactionsSection::passes(c.entry, StatementKind::all));
        EXPECT_EQ(StatementTransactionsSection::passes(c.entry, StatementKind::invoices), c.invoices);
        EXPECT_EQ(StatementTransactionsSection::passes(c.entry, StatementKind::receipts), c.receipts);
    }
}

// The statement's own rows: an id and a line.
struct Row {
    qint64 id;
    StatementEntry entry;
};

class SectionTest : public ::testing::Test {
protected:
    test::TestRegistry guard;

    std::unique_ptr<StatementTransactionsSection> section(QList<Row> rows)
    {
        std::unique_ptr<StatementTransactionsSection> made(makeStatementTransactionsSection<Row>(
            QStringLiteral("Transactions"), std::move(rows), [](const Row &row) { return row.entry; },
            [this](const Row &row) { edited.append(row.id); },
            [this](const Row &row) { deleted.append(row.id); }));
        made->resize(640, 800);
        made->show();
        return made;
    }
    static QList<StatementEntryTile *> tiles(StatementTransactionsSection &s)
    {
        QList<StatementEntryTile *> found;
        for (QWidget *w : s.boxWidgets()) {
            if (auto *tile = qobject_cast<StatementEntryTile *>(w)) {
                found.append(tile);
            }
        }
        return found;
    }
    static void choose(StatementTransactionsSection &s, int segment)
    {
        QTest::mouseClick(s.filter(), Qt::LeftButton, {}, s.filter()->segmentRect(segment).center());
    }

    QList<qint64> edited;
    QList<qint64> deleted;
};

TEST_F(SectionTest, FilterByClicksKeepsTheCount)
{
    StatementEntry cheque = line(K::moneyOut, at(3, 11));
    cheque.titleKey = QStringLiteral("cheque_returned");
    auto s
        = section({ { 1, line(K::invoice, at(3, 12)) }, { 2, line(K::moneyIn, at(3, 12)) }, { 3, cheque } });
    ASSERT_TRUE(s->countBadge());
    EXPECT_EQ(s->countBadge()->text(), QStringLiteral("3"));
    EXPECT_EQ(tiles(*s).size(), 3);

    choose(*s, 2);
    EXPECT_EQ(s->kind(), StatementKind::receipts);
    ASSERT_EQ(tiles(*s).size(), 2);
    EXPECT_EQ(tiles(*s).at(1)->entry().titleKey, QStringLiteral("cheque_returned"));
    EXPECT_EQ(s->countBadge()->text(), QStringLiteral("3"));

    choose(*s, 1);
    ASSERT_EQ(tiles(*s).size(), 1);
    EXPECT_EQ(tiles(*s).at(0)->entry().kind, K::invoice);
    choose(*s, 0);
    EXPECT_EQ(tiles(*s).size(), 3);
}

TEST_F(SectionTest, OnlyMoneyLinesHaveTheMenuAndItHandsBackTheirRow)
{
    StatementEntry cheque = line(K::moneyOut, at(3, 11));
    cheque.titleKey = QStringLiteral("cheque_returned");
    auto s = section({ { 1, line(K::invoice) }, { 9, cheque } });
    const QList<StatementEntryTile *> shown = tiles(*s);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0)->menu(), nullptr);
    KorvoMenu *menu = shown.at(1)->menu();
    ASSERT_TRUE(menu);
    for (int entry : { 0, 1 }) {
        QTest::mouseClick(menu, Qt::LeftButton);
        ASSERT_TRUE(menu->isOpen());
        auto *panel = menu->popup()->findChild<KorvoMenuPanel *>();
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->entryRect(entry).center());
    }
    EXPECT_EQ(edited, QList<qint64> { 9 });
    EXPECT_EQ(deleted, QList<qint64> { 9 });
}

TEST_F(SectionTest, EmptyListsAndEmptyFilters)
{
    auto none = section({});
    EXPECT_EQ(none->countBadge(), nullptr);
    EXPECT_EQ(none->filter(), nullptr);
    ASSERT_EQ(none->boxWidgets().size(), 1);
    EXPECT_TRUE(qobject_cast<KorvoEmptyState *>(none->boxWidgets().at(0)));

    auto invoices = section({ { 1, line(K::invoice) } });
    choose(*invoices, 2);
    EXPECT_EQ(invoices->countBadge()->text(), QStringLiteral("1"));
    ASSERT_EQ(invoices->boxWidgets().size(), 1);
    EXPECT_TRUE(qobject_cast<KorvoEmptyState *>(invoices->boxWidgets().at(0)));
}

TEST_F(SectionTest, ALongStatementInAScrollingPageMakesItsRowsAsTheScrollNearsThem)
{
    QList<Row> rows;
    for (int i = 0; i < 1000; ++i) {
        // Newest first, a day each.
        rows.append({ i + 1, line(i % 2 ? K::moneyIn : K::invoice, at(3, 12).addDays(-i)) });
    }
    QScrollArea page;
    page.setWidgetResizable(true);
    auto *made = makeStatementTransactionsSection<Row>(
        QStringLiteral("Transactions"), rows, [](const Row &row) { return row.entry; }, [](const Row &) {},
        [](const Row &) {});
    page.setWidget(made);
    page.resize(640, 800);
    page.show();
    QCoreApplication::processEvents();
    // A band and a line per day.
    ASSERT_EQ(made->itemCount(), 2000);
    EXPECT_LT(made->builtItems(), 4 * StatementTransactionsSection::kPageItems);
    EXPECT_EQ(made->countBadge()->text(), QStringLiteral("1000"));

    for (int step = 0; step < 200 && made->builtItems() < made->itemCount(); ++step) {
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(made->builtItems(), made->itemCount());
    const QList<StatementEntryTile *> shown = tiles(*made);
    ASSERT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.last()->entry().date, rows.last().entry.date);

    // A new filter starts again from its first page.
    choose(*made, 1);
    EXPECT_EQ(made->itemCount(), 1000);
    EXPECT_LT(made->builtItems(), 4 * StatementTransactionsSection::kPageItems);
}

TEST_F(SectionTest, OutsideAScrollingPageEveryRowIsMade)
{
    QList<Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.append({ i + 1, line(K::invoice, at(3, 12)) });
    }
    auto s = section(rows);
    EXPECT_EQ(s->builtItems(), s->itemCount());
    EXPECT_EQ(tiles(*s).size(), 300);
}

TEST_F(SectionTest, PillsOnlyForAPartlyPaidInvoice)
{
    const struct {
        K kind;
        std::optional<double> paid;
        std::optional<double> remaining;
        bool pills;
    } cases[] = { { K::invoice, 0.0, 100.0, false }, { K::invoice, 30.0, 70.0, true },
        { K::invoice, 30.0, std::nullopt, false }, { K::moneyIn, 30.0, 70.0, false } };
    for (const auto &c : cases) {
        StatementEntry entry = line(c.kind);
        entry.paidAmount = c.paid;
        entry.remainingAmount = c.remaining;
        EXPECT_EQ(StatementEntryTile::showsPills(entry), c.pills);
        StatementEntryTile tile(entry);
        EXPECT_EQ(tile.findChild<QWidget *>(QStringLiteral("amountPills")) != nullptr, c.pills);
    }
}

} // namespace statement_views_test
} // namespace
} // namespace korvo
