#include "features/invoices/cart_state_fixture.h"

namespace korvo::test {
namespace {

using PickKind = ProductSelectionState::Kind;

class ProductSelectionTest : public CartStateFixture {
protected:
    std::unique_ptr<InvoiceProductSelectionCubit> cubit = picker();

    void products(int count)
    {
        for (int i = 1; i <= count; ++i) {
            stocked(i, i);
        }
    }
    const ProductSelectionLoaded &loaded() const { return cubit->state().loaded; }
    std::vector<qint64> ids() const
    {
        std::vector<qint64> out;
        for (const db::Product &p : *loaded().products) {
            out.push_back(p.id);
        }
        return out;
    }
};

struct PickerPagingCase {
    int products;
    // Shown after the first page and after each next page.
    std::vector<size_t> shown;
    std::vector<bool> more;
};

class ProductSelectionPagingTest : public ProductSelectionTest,
                                   public ::testing::WithParamInterface<PickerPagingCase> { };

TEST_P(ProductSelectionPagingTest, PagesOfTwentyStopAtAShortPage)
{
    const PickerPagingCase &c = GetParam();
    products(c.products);
    await(cubit->loadInitialData(QStringLiteral("sale")));
    for (size_t step = 0; step < c.shown.size(); ++step) {
        if (step > 0) {
            await(cubit->loadMoreProducts());
        }
        ASSERT_TRUE(cubit->state().isLoaded());
        EXPECT_EQ(loaded().products->size(), c.shown[step]) << "step " << step;
        EXPECT_EQ(loaded().hasMoreProducts, c.more[step]) << "step " << step;
        EXPECT_FALSE(loaded().isLoadingMore);
    }
    // Stock of every listed product, in the chosen warehouse.
    EXPECT_EQ(loaded().stockByProductId.size(), loaded().products->size());
    EXPECT_DOUBLE_EQ(loaded().stockByProductId.value(c.products), c.products);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductSelectionPagingTest,
    ::testing::Values(PickerPagingCase { 7, { 7 }, { false } },
        // Exactly twenty costs one more, empty, page.
        PickerPagingCase { 20, { 20, 20 }, { true, false } },
        PickerPagingCase { 45, { 20, 40, 45 }, { true, true, false } }));

TEST_F(ProductSelectionTest, ANextPageForAListThatWasReplacedIsDropped)
{
    products(30);
    await(cubit->loadInitialData(QStringLiteral("sale")));
    ASSERT_EQ(loaded().products->size(), 20U);

    // The search's first page is queued before the next page of the old list.
    auto searching = cubit->searchProducts(QStringLiteral("Item 2"));
    auto paging = cubit->loadMoreProducts();
    await(std::move(searching));
    await(std::move(paging));

    EXPECT_TRUE(loaded().isSearching);
    EXPECT_FALSE(loaded().isLoadingMore);
    const std::vector<qint64> shown = ids();
    EXPECT_EQ(shown.size(), 12U); // Items 2, 12 and 20 to 29
    EXPECT_TRUE(std::all_of(
        shown.begin(), shown.end(), [](qint64 id) { return QString::number(id).contains(u'2'); }));
}

TEST_F(ProductSelectionTest, SearchOnlyListsNothingButSearchResults)
{
    products(5);
    set(QStringLiteral("_productActionKey"), QStringLiteral("search_only"));
    await(cubit->loadInitialData(QStringLiteral("sale")));
    EXPECT_TRUE(loaded().products->empty());

    await(cubit->searchProducts(QStringLiteral("  Item 3 ")));
    EXPECT_EQ(ids(), std::vector<qint64> { 3 });
    EXPECT_EQ(loaded().searchQuery, QStringLiteral("Item 3"));
    await(cubit->searchProducts(QStringLiteral("   ")));
    EXPECT_TRUE(loaded().products->empty());
    EXPECT_FALSE(loaded().isSearching);
    EXPECT_EQ(delay->waits().size(), 2U);
    EXPECT_EQ(delay->waits().front(), InvoiceProductSelectionCubit::kSearchPause);
    // The view choice can only become the list.
    cubit->toggleFilter();
    cubit->toggleFilter();
    EXPECT_TRUE(loaded().filterEnabled);
}

TEST_F(ProductSelectionTest, OnlyTheNewestSearchPauseRuns)
{
    products(5);
    await(cubit->loadInitialData(QStringLiteral("sale")));
    delay->holds = true;
    auto first = cubit->searchProducts(QStringLiteral("Item 1"));
    auto second = cubit->searchProducts(QStringLiteral("Item 2"));
    delay->release();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(ids(), std::vector<qint64> { 2 });
}

TEST_F(ProductSelectionTest, MissingMasterDataIsAnError)
{
    sql(QStringLiteral("DELETE FROM categories"));
    await(cubit->loadInitialData(QStringLiteral("sale")));
    EXPECT_EQ(cubit->state().kind, PickKind::Error);
    EXPECT_EQ(cubit->state().message,
        l10n::text(QStringLiteral("no_categories")) + u'\n' + l10n::text(QStringLiteral("add_category")));
}

TEST_F(ProductSelectionTest, OpensAtTheCartsWarehouseAndRemembersOnlyAChange)
{
    products(3);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 2, 4)"));
    set(QStringLiteral("last_invoice_warehouse_id"), 9);
    sql(QStringLiteral(
        "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, invoice_type, "
        "warehouse_id) VALUES (1, 2, 0, 10, 20, 'sale', 2)"));
    await(cubit->loadInitialData(QStringLiteral("sale")));
    EXPECT_EQ(loaded().selectedWarehouseId, 2);
    EXPECT_EQ(ids(), std::vector<qint64> { 1 });
    EXPECT_DOUBLE_EQ(loaded().stockByProductId.value(1), 4);
    EXPECT_DOUBLE_EQ(loaded().cartItemCount, 2);
    EXPECT_DOUBLE_EQ(loaded().cartTotalAmount, 20);
    EXPECT_EQ(cubit->invoiceWarehouseId(), 2);
    // The first choice after loading is not remembered; choosing the same again is no change.
    EXPECT_EQ(settings.lastInvoiceWarehouseId(), 9);
    await(cubit->selectWarehouse(2, std::nullopt));
    settle();
    EXPECT_EQ(settings.lastInvoiceWarehouseId(), 9);
    await(cubit->selectWarehouse(1, std::nullopt));
    settle();
    EXPECT_EQ(settings.lastInvoiceWarehouseId(), 1);
    EXPECT_EQ(ids().size(), 3U);
}

TEST_F(ProductSelectionTest, CountersFollowTheCartAndExpiriesComeWithThePage)
{
    products(2);
    const QDateTime soon = QDateTime(QDate(2031, 3, 4), QTime(0, 0));
    sql(QStringLiteral("INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                       "source_type, received_at, expiry_date) VALUES ('L1', 2, 1, 5, 5, 'purchase', ?, ?), "
                       "('L2', 2, 1, 5, 0, 'purchase', ?, ?)"),
        { stamp(soon.addDays(-90)), stamp(soon), stamp(soon.addDays(-90)), stamp(soon.addDays(-30)) });
    await(cubit->loadInitialData(QStringLiteral("sale")));
    EXPECT_EQ(loaded().expiryByProductId.value(2), soon.date());
    EXPECT_FALSE(loaded().expiryByProductId.contains(1));

    await(cartRepository.addToCart(line(1, 3, 2.5)));
    settle();
    EXPECT_DOUBLE_EQ(loaded().cartItemCount, 3);
    EXPECT_DOUBLE_EQ(loaded().cartTotalAmount, 7.5);
    EXPECT_DOUBLE_EQ(await(cubit->getCurrentCartQuantity(1, QStringLiteral("sale"), 0)), 3);
    EXPECT_DOUBLE_EQ(await(cubit->getAvailableStockQuantity(2, 0, 1)), 2);
}

} // namespace
} // namespace korvo::test
