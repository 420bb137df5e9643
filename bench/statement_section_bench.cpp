// A statement of 10,000 lines: the section's first paint and a scroll to its end, against a
// plain list view of the same texts whose rows are drawn only as they come into view.

#include "core/localisation/translator.h"
#include "design/statement/statement_entry_style.h"
#include "design/statement/statement_transactions_section.h"
#include "support/test_registry.h"
#include "widget_bench_support.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>

namespace {
namespace statement_section_bench {

using namespace korvo;

constexpr int kLines = 10000;

QList<StatementEntry> lines()
{
    QList<StatementEntry> entries;
    const QDateTime start(QDate(2026, 3, 31), QTime(18, 0));
    for (int i = 0; i < kLines; ++i) {
        StatementEntry entry;
        const bool invoice = i % 3 != 0;
        entry.kind = invoice ? StatementEntryKind::invoice : StatementEntryKind::moneyIn;
        entry.titleKey = invoice ? QStringLiteral("invoice_type_sale") : QStringLiteral("receive");
        // Newest first, four lines a day.
        entry.date = start.addSecs(-qint64(i) * 6 * 3600);
        entry.amount = 100 + i % 97;
        entry.balanceAfter = 5000 - i;
        entry.balanceChange = invoice ? entry.amount : -entry.amount;
        entry.docNumber = QStringLiteral("INV-%1").arg(kLines - i);
        entry.paymentTypeKey = QStringLiteral("cash");
        entry.productCount = invoice ? 1 + i % 5 : 0;
        entry.methodKey = invoice ? std::nullopt : std::optional<QString>(QStringLiteral("cash"));
        entries.append(entry);
    }
    return entries;
}

const QList<StatementEntry> &sample()
{
    static const QList<StatementEntry> entries = lines();
    return entries;
}

// Shows the view, paints it, scrolls to the end and paints again.
void paintAndScroll(QAbstractScrollArea &area)
{
    area.resize(1000, 800);
    area.show();
    area.viewport()->repaint();
    QCoreApplication::processEvents();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    area.viewport()->repaint();
    QCoreApplication::processEvents();
}

void BM_Section(benchmark::State &state)
{
    test::TestRegistry registry;
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(new StatementTransactionsSection(
            QStringLiteral("Supplier"), sample(), [](int) {}, [](int) {}));
        paintAndScroll(area);
        benchmark::DoNotOptimize(area.verticalScrollBar()->maximum());
    }
}

void BM_PlainList(benchmark::State &state)
{
    test::TestRegistry registry;
    for (auto _ : state) {
        QStringList texts;
        texts.reserve(kLines);
        for (const StatementEntry &entry : sample()) {
            texts.append(l10n::text(entry.titleKey) + u' ' + entry.docNumber.value_or(QString()) + u'\n'
                + StatementEntryStyle::meta(entry) + u'\n' + QString::number(entry.amount, 'f', 2) + u' '
                + QString::number(entry.balanceAfter, 'f', 2));
        }
        QStringListModel model(texts);
        QListView view;
        view.setModel(&model);
        paintAndScroll(view);
        benchmark::DoNotOptimize(view.verticalScrollBar()->maximum());
    }
}

} // namespace statement_section_bench
} // namespace

BENCHMARK(statement_section_bench::BM_Section)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(statement_section_bench::BM_PlainList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    return korvo::bench::runWidgetComparison(argc, argv, "10,000-line section against a plain list view",
        "statement_section_bench::BM_Section/iterations:1/real_time",
        "statement_section_bench::BM_PlainList/iterations:1/real_time");
}
