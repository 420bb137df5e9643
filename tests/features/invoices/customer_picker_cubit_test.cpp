#include "core/errors/korvo_exception.h"
#include "core/permissions/permission_service.h"
#include "database/daos/stock/stock_fixture.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/invoices/customer_picker_support.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QCoreApplication>

namespace korvo {
namespace {
namespace customer_picker_cubit_test {

// 70 active customers "C01".."C70" (C07 carries the card "Card-7"), and two inactive ones
// that sort first, over a real database and the real customer repository.
class CustomerPickerCubitTest : public test::StockFixture {
protected:
    CustomerPickerCubitTest()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
                           "INSERT INTO customers (id, name, phone, is_active) SELECT i, printf('C%02d', i), "
                           "printf('0550%04d', i), CASE WHEN i % 2 = 1 THEN 1 END FROM n"));
        sql(QStringLiteral("UPDATE customers SET barcode = 'Card-7' WHERE id = 7"));
        sql(QStringLiteral("INSERT INTO customers (id, name, barcode, is_active) VALUES "
                           "(101, 'A gone', 'OLD-1', 0), (102, 'B gone', NULL, 0)"));
        repository = test::customerRepository(*database, registry);
        cubit = std::make_unique<CustomerPickerCubit>(*database, *repository, delay);
        QObject::connect(cubit.get(), &CustomerPickerCubit::stateChanged,
            [this](const CustomerPickerState &state) { states.push_back(state); });
    }

    static QStringList names(const CustomerPickerState &state)
    {
        QStringList out;
        for (const db::Customer &customer : state.customers) {
            out << customer.name.value_or(QString());
        }
        return out;
    }
    const CustomerPickerState &state() const { return cubit->state(); }
    void renameTable(const char *from, const char *to)
    {
        sql(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(from), QLatin1String(to)));
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::unique_ptr<CustomerRepository> repository;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<CustomerPickerCubit> cubit;
    std::vector<CustomerPickerState> states;
};

TEST_F(CustomerPickerCubitTest, PagesThirtyActiveCustomersByNameUntilAShortPage)
{
    EXPECT_TRUE(state().loading);
    test::await(cubit->load());
    EXPECT_FALSE(state().loading);
    EXPECT_TRUE(state().hasMore);
    ASSERT_EQ(state().customers.size(), size_t(30));
    EXPECT_EQ(names(state()).first(), QStringLiteral("C01"));
    EXPECT_EQ(names(state()).last(), QStringLiteral("C30"));

    test::await(cubit->loadMore());
    EXPECT_EQ(state().customers.size(), size_t(60));
    EXPECT_TRUE(state().hasMore);
    test::await(cubit->loadMore());
    EXPECT_EQ(state().customers.size(), size_t(70));
    EXPECT_EQ(names(state()).last(), QStringLiteral("C70"));
    EXPECT_FALSE(state().hasMore);
    EXPECT_FALSE(state().loadingMore);
    EXPECT_FALSE(names(state()).contains(QStringLiteral("A gone")));

    // Nothing more to read: no read, no state.
    const size_t before = states.size();
    test::await(cubit->loadMore());
    EXPECT_EQ(states.size(), before);
}

TEST_F(CustomerPickerCubitTest, ExactlyThirtyMatchesNeedOneEmptyReadToKnowTheEnd)
{
    sql(QStringLiteral("UPDATE customers SET name = 'Zed ' || name WHERE id > 40"));
    test::await(cubit->search(QStringLiteral("Zed")));
    EXPECT_EQ(state().customers.size(), size_t(30));
    EXPECT_TRUE(state().hasMore);
    test::await(cubit->loadMore());
    EXPECT_EQ(state().customers.size(), size_t(30));
    EXPECT_FALSE(state().hasMore);
}

struct CustomerPickerSearchCase {
    const char *text;
    QStringList names;
};

class CustomerPickerSearch : public CustomerPickerCubitTest,
                             public ::testing::WithParamInterface<CustomerPickerSearchCase> { };

// Name and phone match in part and without regard to Latin case; a card code only exactly.
TEST_P(CustomerPickerSearch, MatchesNamePhoneOrTheExactCard)
{
    test::await(cubit->search(QString::fromUtf8(GetParam().text)));
    EXPECT_EQ(names(state()), GetParam().names) << GetParam().text;
    EXPECT_EQ(state().query, QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomerPickerSearch,
    ::testing::Values(CustomerPickerSearchCase { "c6",
                          { "C60", "C61", "C62", "C63", "C64", "C65", "C66", "C67", "C68", "C69" } },
        CustomerPickerSearchCase { "  c07 ", { "C07" } }, CustomerPickerSearchCase { "05500012", { "C12" } },
        CustomerPickerSearchCase { "Card-7", { "C07" } }, CustomerPickerSearchCase { "card-7", {} },
        // Digits are not normalised: Arabic-Indic digits do not find a Latin phone.
        CustomerPickerSearchCase { "\u0660\u0665\u0665\u0660", {} },
        CustomerPickerSearchCase { "OLD-1", {} }));

TEST_F(CustomerPickerCubitTest, TypingWaitsForThePauseAndSearchesOnlyTheLastText)
{
    test::await(cubit->load());
    states.clear();
    delay->holds = true;
    auto first = cubit->search(QStringLiteral("C1"));
    auto second = cubit->search(QStringLiteral("C13"));
    EXPECT_EQ(delay->waits(),
        (std::vector<std::chrono::milliseconds> {
            CustomerPickerCubit::kSearchPause, CustomerPickerCubit::kSearchPause }));
    EXPECT_TRUE(states.empty());
    delay->release();
    test::await(std::move(first));
    test::await(std::move(second));
    QStringList queries;
    for (const CustomerPickerState &s : states) {
        queries << s.query;
    }
    queries.removeDuplicates();
    EXPECT_EQ(queries, QStringList { QStringLiteral("C13") });
    EXPECT_EQ(names(state()), QStringList { QStringLiteral("C13") });
    EXPECT_EQ(CustomerPickerCubit::kSearchPause, std::chrono::milliseconds(250));
}

TEST_F(CustomerPickerCubitTest, ANewSearchDropsThePageReadUnderTheOldOneAndPagesOnUnderTheNew)
{
    test::await(cubit->load());
    auto more = cubit->loadMore();
    EXPECT_TRUE(state().loadingMore);
    auto searching = cubit->search(QStringLiteral("C"));
    EXPECT_FALSE(state().loadingMore);
    test::await(std::move(more));
    test::await(std::move(searching));
    // The older page landed nowhere: the new search's first page only.
    EXPECT_EQ(state().query, QStringLiteral("C"));
    ASSERT_EQ(state().customers.size(), size_t(30));
    EXPECT_FALSE(state().loadingMore);
    test::await(cubit->loadMore());
    EXPECT_EQ(state().customers.size(), size_t(60));
    EXPECT_EQ(names(state())[30], QStringLiteral("C31"));
}

TEST_F(CustomerPickerCubitTest, AFailedSearchKeepsTheListAndAFailedPageLetsTheNextScrollRetry)
{
    test::await(cubit->load());
    renameTable("customers", "customers_away");
    test::await(cubit->search(QStringLiteral("C1")));
    EXPECT_FALSE(state().loading);
    EXPECT_TRUE(state().error.has_value());
    EXPECT_EQ(state().customers.size(), size_t(30));
    EXPECT_EQ(state().query, QStringLiteral("C1"));

    test::await(cubit->loadMore());
    EXPECT_FALSE(state().loadingMore);
    EXPECT_TRUE(state().hasMore);
    EXPECT_EQ(state().customers.size(), size_t(30));

    renameTable("customers_away", "customers");
    test::await(cubit->search(QStringLiteral("C1")));
    EXPECT_FALSE(state().error.has_value());
    EXPECT_EQ(state().customers.size(), size_t(10));
}

TEST_F(CustomerPickerCubitTest, AClosedPickerEmitsNothingMore)
{
    delay->holds = true;
    auto waiting = cubit->search(QStringLiteral("C2"));
    auto reading = cubit->load();
    cubit->close();
    const size_t before = states.size();
    delay->release();
    test::await(std::move(waiting));
    test::await(std::move(reading));
    EXPECT_EQ(states.size(), before);
    EXPECT_TRUE(state().customers.empty());
}

TEST_F(CustomerPickerCubitTest, AScannedCardFindsItsCustomerInAnyCaseAndActiveOrNot)
{
    for (const auto &[code, id] :
        std::vector<std::pair<QString, std::optional<qint64>>> { { QStringLiteral(" card-7 "), 7 },
            { QStringLiteral("CARD-7"), 7 }, { QStringLiteral("old-1"), 101 },
            { QStringLiteral("   "), std::nullopt }, { QStringLiteral("card-8"), std::nullopt } }) {
        const std::optional<db::Customer> found = test::await(cubit->byBarcode(code));
        EXPECT_EQ(found ? std::optional<qint64>(found->id) : std::nullopt, id) << code.toStdString();
    }
}

TEST_F(CustomerPickerCubitTest, AQuickAddGivesTheStoredRowAndRefusalsStoreNothing)
{
    const auto count
        = [this] { return std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM customers"))); };
    const qint64 before = count();
    const auto refusal = [this](const QString &name, const QString &phone) {
        try {
            test::await(cubit->addCustomer(name, phone));
        } catch (const KorvoException &error) {
            return error.key();
        }
        return QString();
    };
    EXPECT_EQ(refusal(QStringLiteral("Rania"), QString()), QStringLiteral("no_permission_message"));
    EXPECT_EQ(count(), before);

    permissions->setPermissions({ QStringLiteral("customers.add") });
    const std::optional<db::Customer> added
        = test::await(cubit->addCustomer(QStringLiteral("Rania"), QString()));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->name, QStringLiteral("Rania"));
    EXPECT_EQ(added->phone.value_or(QStringLiteral("-")), QString());
    EXPECT_EQ(added->balance.value_or(0), 0);
    EXPECT_TRUE(added->createdAt.has_value());
    EXPECT_EQ(count(), before + 1);

    EXPECT_EQ(
        refusal(QStringLiteral("Other"), QStringLiteral("05500012")), QStringLiteral("customer_phone_taken"));
    EXPECT_EQ(count(), before + 1);
}

} // namespace customer_picker_cubit_test
} // namespace
} // namespace korvo
