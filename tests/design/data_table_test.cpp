#include "core/theme/appearance.h"
#include "design/components/korvo_data_table.h"
#include "design/tour/tour_registry.h"
#include "design_test_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <numeric>

namespace korvo {
namespace {

KorvoDataTable::Options rowsOf(int count, std::optional<int> pageSize = std::nullopt)
{
    KorvoDataTable::Options o;
    o.rowCount = count;
    o.pageSize = pageSize;
    o.columns = { KorvoColumn::textColumn(
                      QStringLiteral("name"), [](int row) { return QStringLiteral("row %1").arg(row); }),
        KorvoColumn::textColumn(
            QStringLiteral("amount"), [](int row) { return QString::number(row % 7); }, 1, true,
            [](int row) { return QVariant(row % 7); }, true) };
    o.rowId = [](int row) { return QVariant(QStringLiteral("id%1").arg(row)); };
    return o;
}

TEST(KorvoDataTableTest, LoadingAndEmptyBodiesHaveNoFooter)
{
    auto loading = rowsOf(0, 20);
    loading.loading = true;
    KorvoDataTable skeleton(loading);
    EXPECT_TRUE(skeleton.showsSkeleton());
    EXPECT_FALSE(skeleton.hasFooter());

    KorvoDataTable empty(rowsOf(0, 20));
    EXPECT_TRUE(empty.showsEmpty());
    EXPECT_FALSE(empty.hasFooter());
}

TEST(KorvoDataTableTest, PagesAndFooterRanges)
{
    KorvoDataTable table(rowsOf(45, 20));
    EXPECT_EQ(table.pageCount(), 3);
    EXPECT_EQ(table.footerText(), QStringLiteral("1\u201320 / 45"));
    table.goToPage(1);
    EXPECT_EQ(table.footerText(), QStringLiteral("21\u201340 / 45"));
    table.goToPage(2);
    EXPECT_EQ(table.footerText(), QStringLiteral("41\u201345 / 45"));
    // The list shrinks while on the last page: back to the last existing page.
    table.setOptions(rowsOf(10, 20));
    EXPECT_EQ(table.page(), 0);
    EXPECT_EQ(table.footerText(), QStringLiteral("1\u201310 / 10"));
}

TEST(KorvoDataTableTest, PageTokens)
{
    EXPECT_EQ(KorvoDataTable::pageTokens(0, 7), (QList<int> { 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(KorvoDataTable::pageTokens(0, 8), (QList<int> { 0, 1, -1, 7 }));
    EXPECT_EQ(KorvoDataTable::pageTokens(4, 8), (QList<int> { 0, -1, 3, 4, 5, -1, 7 }));
    EXPECT_EQ(KorvoDataTable::pageTokens(5, 10), (QList<int> { 0, -1, 4, 5, 6, -1, 9 }));
}

TEST(KorvoDataTableTest, SortCyclesAndReturnsToTheFirstPage)
{
    KorvoDataTable table(rowsOf(30, 20));
    table.goToPage(1);
    table.sortBy(1);
    EXPECT_EQ(table.page(), 0);
    EXPECT_TRUE(table.ascending());
    EXPECT_EQ(table.pageRows().first(), 0); // value 0, first by stable order
    table.sortBy(1);
    EXPECT_FALSE(table.ascending());
    EXPECT_EQ(table.pageRows().first() % 7, 6);
    table.sortBy(1);
    EXPECT_TRUE(table.ascending());
}

TEST(KorvoDataTableTest, SortableColumnWithoutKeyKeepsTheOrder)
{
    auto o = rowsOf(5);
    o.columns[0].sortable = true; // built without a key
    KorvoDataTable table(o);
    table.sortBy(0);
    EXPECT_EQ(table.sortColumn(), 0);
    EXPECT_EQ(table.pageRows(), (QList<int> { 0, 1, 2, 3, 4 }));
}

TEST(KorvoDataTableTest, HeaderCheckCoversEveryPage)
{
    auto o = rowsOf(30, 20);
    o.selectable = true;
    o.bulkActions = [](const QList<int> &) { return QList<QWidget *> {}; };
    KorvoDataTable table(o);
    QSignalSpy spy(&table, &KorvoDataTable::selectionChanged);
    for (int row : table.pageRows()) {
        table.toggleRow(row);
    }
    EXPECT_EQ(table.headerCheckState(), KorvoCheckState::some);
    table.toggleAll();
    EXPECT_EQ(table.headerCheckState(), KorvoCheckState::all);
    EXPECT_EQ(table.selectedCount(), 30);
    table.toggleAll();
    EXPECT_EQ(table.headerCheckState(), KorvoCheckState::none);
    EXPECT_EQ(spy.count(), 22);
}

// AddressSanitizer slows everything several times over; the budget grows with it, so that it
// still catches a slow algorithm rather than the instrumentation.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSelectAllBudgetMs = 1000;
#else
constexpr qint64 kSelectAllBudgetMs = 200;
#endif

TEST(KorvoDataTableTest, SelectAllOnTenThousandRowsIsQuick)
{
    auto o = rowsOf(10000, 50);
    o.selectable = true;
    o.bulkActions = [](const QList<int> &) { return QList<QWidget *> {}; };
    KorvoDataTable table(o);
    table.sortBy(1);
    QList<int> every(10000);
    std::iota(every.begin(), every.end(), 0);
    QElapsedTimer timer;
    timer.start();
    table.toggleAll();
    const qint64 selectMs = timer.elapsed();
    EXPECT_EQ(table.selectedCount(), 10000);
    EXPECT_EQ(table.headerCheckState(), KorvoCheckState::all);
    EXPECT_EQ(table.selectedRows(), every); // list order, whatever the sort
    timer.restart();
    table.toggleAll();
    const qint64 clearMs = timer.elapsed();
    EXPECT_EQ(table.selectedCount(), 0);
    EXPECT_LT(selectMs, kSelectAllBudgetMs);
    EXPECT_LT(clearMs, kSelectAllBudgetMs);
}

TEST(KorvoDataTableTest, RemovedRowsStayCountedUntilCleared)
{
    auto o = rowsOf(5);
    o.selectable = true;
    o.bulkActions = [](const QList<int> &) { return QList<QWidget *> {}; };
    KorvoDataTable table(o);
    table.toggleRow(4);
    table.toggleRow(1);
    table.setOptions([&] {
        auto fewer = o;
        fewer.rowCount = 3;
        return fewer;
    }());
    EXPECT_EQ(table.selectedCount(), 2);
    EXPECT_EQ(table.selectedRows(), QList<int> { 1 });
    EXPECT_TRUE(table.bulkBarShown());
    table.clearSelection();
    EXPECT_FALSE(table.bulkBarShown());
}

// The screen hands its empty view and toolbar over once and keeps passing the same widgets.
TEST(KorvoDataTableTest, GivenWidgetsSurviveEverySwitchAndGoWithTheTable)
{
    auto *emptyView = new QLabel(QStringLiteral("no invoices yet"));
    auto *tool = new QLabel(QStringLiteral("export"));
    QPointer<QWidget> emptyWatch(emptyView);
    QPointer<QWidget> toolWatch(tool);
    auto optionsWith = [&](int rows) {
        auto o = rowsOf(rows);
        o.empty = emptyView;
        o.toolbarTrailing = { tool };
        return o;
    };
    auto flush = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::waitMs(5);
    };
    {
        KorvoDataTable table(optionsWith(0));
        table.resize(600, 400);
        table.show();
        for (const int rows : { 3, 0, 2, 0 }) {
            table.setOptions(optionsWith(rows));
            flush();
            ASSERT_FALSE(emptyWatch.isNull()) << rows;
            ASSERT_FALSE(toolWatch.isNull()) << rows;
            EXPECT_EQ(table.showsEmpty(), rows == 0);
            EXPECT_EQ(emptyView->isVisible(), rows == 0) << rows;
            EXPECT_TRUE(tool->isVisible()) << rows;
        }
        table.setOptions(optionsWith(4));
        flush();
    }
    // Owned by the table for good: gone with it, also while rows were shown.
    EXPECT_TRUE(emptyWatch.isNull());
    EXPECT_TRUE(toolWatch.isNull());
}

TEST(KorvoDataTableTest, ReplacedEmptyViewIsReleased)
{
    auto o = rowsOf(0);
    o.empty = new QLabel(QStringLiteral("old"));
    QPointer<QWidget> old(o.empty);
    KorvoDataTable table(o);
    o.empty = new QLabel(QStringLiteral("new"));
    QPointer<QWidget> fresh(o.empty);
    table.setOptions(o);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(table.isAncestorOf(fresh));
}

TEST(KorvoDataTableTest, DensityKeepsPageAndSortAndOnlyTheHeaderScales)
{
    test::TestRegistry guard;
    guard.appearance().textFactor = 1.3;
    auto o = rowsOf(45, 20);
    o.showDensityToggle = true;
    KorvoDataTable table(o);
    table.sortBy(1);
    table.goToPage(2);
    QSignalSpy spy(&table, &KorvoDataTable::densityChanged);
    table.setDensity(KorvoTableDensity::compact);
    EXPECT_EQ(table.page(), 2);
    EXPECT_EQ(table.sortColumn(), 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_NEAR(table.headerHeight(), 34 * 1.3, 1e-9);
    EXPECT_DOUBLE_EQ(table.rowHeight(), 34);
}

TEST(KorvoDataTableTest, FirstRowOfEveryPageCarriesTheTourAnchor)
{
    auto o = rowsOf(45, 20);
    QList<int> indices;
    o.rowTourId = [&indices](int, int index) {
        indices.append(index);
        return index == 0 ? QStringLiteral("inv.list.first") : QString();
    };
    KorvoDataTable table(o);
    EXPECT_EQ(TourTargetRegistry::shared().contextsFor(QStringLiteral("inv.list.first")).size(), 1);
    indices.clear();
    table.goToPage(2);
    test::waitMs(5); // the previous page's stand-ins go with their body
    EXPECT_EQ(indices.first(), 0);
    EXPECT_EQ(indices.size(), 5);
    EXPECT_EQ(TourTargetRegistry::shared().contextsFor(QStringLiteral("inv.list.first")).size(), 1);
}

TEST(KorvoDataTableTest, ClicksTapRowsAndShowActionsOnHover)
{
    auto o = rowsOf(3);
    o.selectable = true;
    o.rowTappable = true;
    o.rowActions = [](int) { return new QLabel(QStringLiteral("edit")); };
    KorvoDataTable table(o);
    table.resize(600, 300);
    table.show();
    QSignalSpy taps(&table, &KorvoDataTable::rowTapped);
    QSignalSpy selection(&table, &KorvoDataTable::selectionChanged);
    const QRect row = table.rowRect(1);
    test::clickAt(&table, QPoint(row.left() + 22, row.center().y()));
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(taps.count(), 0);
    test::waitMs(5);
    const QRect rowAfter = table.rowRect(1);
    test::clickAt(&table, rowAfter.center());
    test::waitMs(5);
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps.at(0).at(0).toInt(), 1);
    QWidget *body = table.childAt(rowAfter.center());
    ASSERT_NE(body, nullptr);
    // A move to where the pointer already rests delivers nothing, and a repeated run puts the
    // window and the pointer where they were: come to the row from beside the point.
    QTest::mouseMove(body, body->mapFrom(&table, rowAfter.center() - QPoint(7, 0)));
    QTest::mouseMove(body, body->mapFrom(&table, rowAfter.center()));
    test::waitMs(5);
    ASSERT_NE(table.hoveredActions(), nullptr);
}

} // namespace
} // namespace korvo
