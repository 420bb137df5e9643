// The customer filter of the invoice list over 50,000 customers: the drop-down built, its menu
// opened, a search typed and the menu painted, against a plain list view of the same names
// filtered by a proxy model.

#include "bench_support.h"
#include "design/components/korvo_search_menu.h"
#include "features/invoices/presentation/widgets/party/party_selector_dropdowns.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

namespace {
namespace party_dropdown_bench {

using namespace korvo;

constexpr int kCustomers = 50000;

const std::vector<db::Customer> &customers()
{
    static const std::vector<db::Customer> rows = [] {
        std::vector<db::Customer> made;
        made.reserve(kCustomers);
        for (int i = 0; i < kCustomers; ++i) {
            db::Customer customer;
            customer.id = i + 1;
            customer.name = QStringLiteral("Customer %1").arg(i + 1);
            customer.phone = QStringLiteral("05%1").arg(10000000 + i);
            customer.balance = (i % 7) * 12.5 - 25;
            made.push_back(customer);
        }
        return made;
    }();
    return rows;
}

void BM_Dropdown(benchmark::State &state)
{
    test::TestRegistry registry;
    for (auto _ : state) {
        QWidget host;
        host.resize(900, 700);
        CustomerSelectorDropdown::Inputs inputs;
        inputs.customers = customers();
        auto *dropdown = new CustomerSelectorDropdown(inputs, &host);
        dropdown->setGeometry(20, 20, 500, 80);
        host.show();
        dropdown->dropdown()->open();
        dropdown->dropdown()->menu()->setSearchText(QStringLiteral("99"));
        host.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dropdown->dropdown()->menu()->rowCount());
    }
}

void BM_PlainList(benchmark::State &state)
{
    test::TestRegistry registry;
    for (auto _ : state) {
        QStringList names;
        names.reserve(kCustomers);
        for (const db::Customer &customer : customers()) {
            names.append(customer.name.value_or(QString()) + u'\n' + customer.phone.value_or(QString()));
        }
        QStringListModel model(names);
        QSortFilterProxyModel filter;
        filter.setSourceModel(&model);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        QListView view;
        view.setModel(&filter);
        view.resize(500, 300);
        view.show();
        filter.setFilterFixedString(QStringLiteral("99"));
        view.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(filter.rowCount());
    }
}

} // namespace party_dropdown_bench
} // namespace

BENCHMARK(party_dropdown_bench::BM_Dropdown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(party_dropdown_bench::BM_PlainList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("customer filter over 50,000 customers against a filtered plain list view",
        "party_dropdown_bench::BM_Dropdown/iterations:3/real_time",
        "party_dropdown_bench::BM_PlainList/iterations:3/real_time");
    benchmark::Shutdown();
    return 0;
}
