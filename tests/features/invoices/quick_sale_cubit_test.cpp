#include "core/errors/user_facing_exception.h"
#include "features/invoices/quick_sale_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korvo {
namespace {
namespace quick_sale_cubit_test {

using M = InvoicePaymentMethod;

class QuickSaleCubitTest : public test::QuickSaleFixture {
protected:
    std::unique_ptr<QuickSaleCubit> loaded(std::optional<qint64> customerId = std::nullopt)
    {
        auto cubit = quickSale();
        test::await(cubit->load(customerId));
        EXPECT_TRUE(cubit->state().isReady()) << cubit->state().message.toStdString();
        return cubit;
    }
    const QuickSaleReady &ready(const QuickSaleCubit &cubit) { return cubit.state().ready; }

    QuickSaleSaveInput cashSaleOf(double total)
    {
        QuickSaleSaveInput input;
        input.invoiceNumber = QStringLiteral("K7QD-00001");
        CartItemModel sold = line(1, 2, total / 2);
        sold.warehouseId = 1;
        input.lines = { sold };
        input.paid = total;
        input.subtotal = total;
        input.total = total;
        return input;
    }
};

TEST_F(QuickSaleCubitTest, LoadsTheScopedVaultsAndTheActiveCustomersWithNothingChosen)
{
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, is_active) VALUES (21, 'Gone', 0), (22, 'Nadia', NULL)"));
    set(QStringLiteral("split_payment_vaults"), true);
    auto cubit = loaded();
    const QuickSaleReady &s = ready(*cubit);
    ASSERT_EQ(s.vaults.size(), size_t(2));
    EXPECT_EQ(s.selectedVaultId, std::optional<qint64>(Till));
    std::vector<qint64> ids;
    for (const db::Customer &c : s.customers) {
        ids.push_back(c.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64> { Customer, 22 }));
    EXPECT_FALSE(s.selectedCustomerId);
    EXPECT_FALSE(s.customerLocked);
    EXPECT_EQ(s.paymentMethod, M::Cash);
    EXPECT_EQ(s.discount, 0);
    EXPECT_FALSE(s.splitMethods);
    EXPECT_TRUE(s.splitVaults);
    EXPECT_FALSE(s.splitMode);
}

TEST_F(QuickSaleCubitTest, OpenedForACustomerItIsLockedAndTheTypeDiscountWaitsForTheCart)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 3 WHERE id = 20"));
    auto cubit = loaded(Customer);
    const QuickSaleReady &s = ready(*cubit);
    EXPECT_TRUE(s.customerLocked);
    EXPECT_EQ(s.selectedCustomerId, std::optional<qint64>(Customer));
    EXPECT_EQ(s.selectedCustomerTypeId, std::optional<qint64>(TenOff));
    EXPECT_EQ(s.selectedCustomerBalance, std::optional<double>(10));
    EXPECT_EQ(s.discount, 0);
    EXPECT_EQ(cubit->discountPercent(), 10);

    cubit->refreshDiscount(200);
    EXPECT_DOUBLE_EQ(ready(*cubit).discount, 20);
}

TEST_F(QuickSaleCubitTest, ChoosingACustomerSetsTypeBalanceAndDiscount)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 4 WHERE id = 20"));
    sql(QStringLiteral("INSERT INTO customer_types (id, name) VALUES (5, 'Plain')"));
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, balance, customer_type_id) VALUES (23, 'Omar', NULL, 5)"));
    struct Case {
        const char *what;
        std::optional<qint64> id;
        std::optional<qint64> type;
        std::optional<double> balance;
        double discount;
    };
    const std::vector<Case> cases {
        { "5 % of 200", Customer, FiveOff, 10.0, 10 },
        { "a type without a discount", 23, 5, 0.0, 0 },
        { "a customer that is gone stays chosen", 999, std::nullopt, 0.0, 0 },
        { "no customer clears it all", std::nullopt, std::nullopt, std::nullopt, 0 },
    };
    auto cubit = loaded();
    for (const Case &c : cases) {
        test::await(cubit->setCustomer(Customer, 200));
        test::await(cubit->setCustomer(c.id, 200));
        const QuickSaleReady &s = ready(*cubit);
        EXPECT_EQ(s.selectedCustomerId, c.id) << c.what;
        EXPECT_EQ(s.selectedCustomerTypeId, c.type) << c.what;
        EXPECT_EQ(s.selectedCustomerBalance, c.balance) << c.what;
        EXPECT_DOUBLE_EQ(s.discount, c.discount) << c.what;
        EXPECT_EQ(cubit->discountPercent(), c.discount > 0 ? 5 : 0) << c.what;
    }
    // A customer added from the picker after the load is named like the listed ones.
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (24, 'Karim')"));
    EXPECT_FALSE(cubit->customerById(24));
    test::await(cubit->setCustomer(24, 200));
    ASSERT_TRUE(cubit->customerById(24));
    EXPECT_EQ(cubit->customerById(24)->name, std::optional<QString>(QStringLiteral("Karim")));
}

TEST_F(QuickSaleCubitTest, TheDiscountFollowsTheCartOnlyByHalfACentOrMore)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 4 WHERE id = 20"));
    struct Case {
        double chosenAt; // the cart total when the customer was chosen
        double expected; // after the cart becomes 200
    };
    // 5 % of 199.92 is 9.996 (10 is 0.004 away); of 199.8 it is 9.99.
    for (const Case c : { Case { 199.92, 9.996 }, Case { 199.8, 10 }, Case { 0, 10 } }) {
        auto cubit = loaded();
        test::await(cubit->setCustomer(Customer, c.chosenAt));
        cubit->refreshDiscount(200);
        EXPECT_DOUBLE_EQ(ready(*cubit).discount, c.expected) << c.chosenAt;
    }
    // Without a type discount the cart never moves it.
    auto plain = loaded();
    test::await(plain->setCustomer(std::nullopt, 0));
    plain->refreshDiscount(500);
    EXPECT_EQ(ready(*plain).discount, 0);
}

TEST_F(QuickSaleCubitTest, ConfirmAndSplitFollowTheChoices)
{
    struct Case {
        const char *what;
        std::optional<qint64> vault;
        M method;
        std::optional<qint64> customer;
        bool split, saving, confirm;
    };
    const std::vector<Case> cases {
        { "cash walk-in", Till, M::Cash, std::nullopt, false, false, true },
        { "no vault", std::nullopt, M::Cash, std::nullopt, false, false, false },
        { "no vault, split", std::nullopt, M::Card, Customer, true, false, false },
        { "credit without customer", Till, M::Deferred, std::nullopt, false, false, false },
        { "credit without customer, split", Till, M::Deferred, std::nullopt, true, false, true },
        { "credit with customer", Till, M::Deferred, Customer, false, false, true },
        { "while saving", Till, M::Cash, Customer, false, true, false },
    };
    for (const Case &c : cases) {
        QuickSaleReady s;
        s.selectedVaultId = c.vault;
        s.paymentMethod = c.method;
        s.selectedCustomerId = c.customer;
        s.splitMode = c.split;
        s.isSaving = c.saving;
        EXPECT_EQ(s.canConfirm(), c.confirm) << c.what;
    }
    struct SplitCase {
        bool methods, vaults, van, can;
    };
    for (const SplitCase c :
        { SplitCase { false, false, false, false }, SplitCase { true, false, false, true },
            SplitCase { false, true, false, true }, SplitCase { true, true, true, false } }) {
        QuickSaleReady s;
        s.splitMethods = c.methods;
        s.splitVaults = c.vaults;
        s.fromVan = c.van;
        EXPECT_EQ(s.canSplit(), c.can) << c.methods << c.vaults << c.van;
    }
}

TEST_F(QuickSaleCubitTest, SplitModeSwitchesOnOnlyWhenAllowedAndAnyMethodLeavesIt)
{
    auto barred = loaded();
    barred->toggleSplitMode();
    EXPECT_FALSE(ready(*barred).splitMode);

    set(QStringLiteral("split_payment_methods"), true);
    fromVan = true;
    auto van = loaded();
    van->toggleSplitMode();
    EXPECT_FALSE(ready(*van).splitMode);

    fromVan = false;
    auto cubit = loaded();
    cubit->toggleSplitMode();
    EXPECT_TRUE(ready(*cubit).splitMode);
    cubit->setPaymentMethod(M::Cash);
    EXPECT_FALSE(ready(*cubit).splitMode);
    EXPECT_EQ(ready(*cubit).paymentMethod, M::Cash);
    cubit->toggleSplitMode();
    cubit->toggleSplitMode();
    EXPECT_FALSE(ready(*cubit).splitMode);
}

TEST_F(QuickSaleCubitTest, WithoutAVaultInScopeNothingIsChosenAndNothingConfirms)
{
    sql(QStringLiteral("DELETE FROM cash_vaults"));
    auto cubit = loaded();
    EXPECT_FALSE(ready(*cubit).selectedVaultId);
    for (const M method : { M::Cash, M::Deferred, M::Card, M::Bank }) {
        cubit->setPaymentMethod(method);
        EXPECT_FALSE(ready(*cubit).canConfirm());
    }
}

TEST_F(QuickSaleCubitTest, TheCreditLimitIsTheTypesAndAnEqualBalancePasses)
{
    auto cubit = loaded();
    EXPECT_EQ(test::await(cubit->creditLimit()), 0);
    EXPECT_FALSE(test::await(cubit->balanceNow()));
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 3 WHERE id = 20"));
    test::await(cubit->setCustomer(Customer));
    EXPECT_EQ(test::await(cubit->creditLimit()), 500);
    EXPECT_FALSE(test::await(cubit->exceedsCreditLimit(10, 500)));
    EXPECT_TRUE(test::await(cubit->exceedsCreditLimit(10, 500.01)));
    // The change is in the cart's currency, the limit in the base one.
    cartRate = 2;
    EXPECT_TRUE(test::await(cubit->exceedsCreditLimit(10, 300)));

    // The balance is read again when the sale is confirmed.
    sql(QStringLiteral("UPDATE customers SET balance = 480 WHERE id = 20"));
    EXPECT_EQ(test::await(cubit->balanceNow()), std::optional<double>(480));
    EXPECT_EQ(ready(*cubit).selectedCustomerBalance, std::optional<double>(480));
}

TEST_F(QuickSaleCubitTest, ASaleIsStoredOnceWhileASecondSaveFindsOneRunning)
{
    stocked(1, 50);
    auto cubit = loaded();
    auto first = cubit->save(cashSaleOf(100));
    EXPECT_TRUE(ready(*cubit).isSaving);
    EXPECT_FALSE(ready(*cubit).canConfirm());
    const std::optional<QString> second = test::await(cubit->save(cashSaleOf(100)));
    EXPECT_FALSE(second);
    const std::optional<QString> id = test::await(std::move(first));
    ASSERT_TRUE(id);
    EXPECT_FALSE(ready(*cubit).isSaving);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
    EXPECT_DOUBLE_EQ(vault(Till), 1100);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT id FROM invoices"))), *id);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT payment_type FROM invoices"))),
        QStringLiteral("cash"));
}

TEST_F(QuickSaleCubitTest, AFailedSaveGivesTheButtonBackAndPassesTheFailureOn)
{
    stocked(1, 50);
    auto early = quickSale();
    EXPECT_THROW(test::await(early->save(cashSaleOf(100))), std::logic_error);

    auto cubit = loaded();
    cubit->setPaymentMethod(M::Deferred);
    QuickSaleSaveInput owing = cashSaleOf(100);
    owing.paid = 0;
    // Credit without a customer is refused by the service; nothing is stored.
    EXPECT_THROW(test::await(cubit->save(owing)), UserFacingException);
    EXPECT_FALSE(ready(*cubit).isSaving);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
}

} // namespace quick_sale_cubit_test
} // namespace
} // namespace korvo
