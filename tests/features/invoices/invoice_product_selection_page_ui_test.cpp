#include "core/barcode/barcode_resolver.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/pages/invoice_product_selection_page.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/selection/inline_cart_lines.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/printing/data/invoice_settings_service.h"
#include "router/app_router.h"
#include "router/top_page_observer.h"
#include "support/eventually.h"
#include "support/tour_anchor_check.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace invoice_product_selection_page_ui_test {

// The picker page over a real database: 45 products in stock, the picker state holder and the
// scan handler of the registry, a router whose other pages are blanks.
class PickerPageTest : public test::CartStateFixture {
protected:
    PickerPageTest()
    {
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router = std::make_unique<router::AppRouter>(router::RouteList {
            { QStringLiteral("/invoice-product-selection/:invoiceType"),
                QStringLiteral("invoiceProductSelection"), router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/invoice-cart/:invoiceType"), QStringLiteral("invoiceCart"),
                router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/invoice-creation/:invoiceType"), QStringLiteral("invoiceCreation"),
                router::PageKind::Default, std::nullopt, blank } });
        router->start(QStringLiteral("/invoice-product-selection/sale"));
        for (qint64 id = 1; id <= 45; ++id) {
            stocked(id, 10);
        }
        sql(QStringLiteral("UPDATE products SET barcode = '600' || id"));
        registry.registry().registerLazySingleton<BarcodeScanHandler>([this] {
            BarcodeScanHandler::Inputs in;
            in.database = database.get();
            in.resolver = std::make_shared<BarcodeResolver>(*database);
            in.store = &registry.store();
            in.registry = &registry.registry();
            return std::make_shared<BarcodeScanHandler>(std::move(in));
        });
    }

    std::unique_ptr<InvoiceProductSelectionPage> page(PickerRouteInputs inputs)
    {
        holder = std::shared_ptr<InvoiceProductSelectionCubit>(picker());
        holder->isEdit = inputs.isEdit.value_or(false);
        auto shown = std::make_unique<InvoiceProductSelectionPage>(inputs, holder, router.get());
        test::await(holder->loadInitialData(inputs.invoiceType.toLower(), inputs.clear));
        settle();
        shown->resize(420, 800);
        return shown;
    }

    static PickerRouteInputs of(const QString &type, std::any extra = {})
    {
        return PickerRouteInputs::of(type, QString(), QString(), extra);
    }

    std::shared_ptr<InvoiceProductSelectionCubit> holder;
    std::unique_ptr<router::AppRouter> router;
};

TEST_F(PickerPageTest, ListsAPageOfProductsAndSaysMoreAreThere)
{
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    EXPECT_TRUE(shown->listHeader()->text().endsWith(QStringLiteral(" (20+)")))
        << shown->listHeader()->text().toStdString();
    EXPECT_FALSE(shown->cartBar()->isVisible());
}

TEST_F(PickerPageTest, ButtonsFollowTheTypeAndTheEdit)
{
    for (const auto &[type, custom] : std::vector<std::pair<QString, bool>> {
             { QStringLiteral("sale"), true }, { QStringLiteral("offer"), true },
             { QStringLiteral("purchase"), false }, { QStringLiteral("return_sale"), false } }) {
        auto shown = page(of(type));
        EXPECT_EQ(shown->customAmountButton() != nullptr, custom) << type.toStdString();
        EXPECT_NE(shown->heldCartsButton(), nullptr);
    }
    const QVariantMap edit { { QStringLiteral("isEdit"), true }, { QStringLiteral("invoiceId"), 5 } };
    EXPECT_EQ(page(of(QStringLiteral("sale"), edit))->heldCartsButton(), nullptr);
    EXPECT_EQ(InvoiceProductSelectionPage::titleKey(QStringLiteral("quotation")),
        QStringLiteral("select_products"));
    EXPECT_EQ(InvoiceProductSelectionPage::titleKey(QStringLiteral("SALE")),
        QStringLiteral("select_products_for_sale"));
}

TEST_F(PickerPageTest, AScanAddsTheProductAndTheCartBarLeadsToTheCart)
{
    auto returns = std::make_shared<router::RouteAwareObserver>();
    registry.registry().registerSingleton<router::RouteAwareObserver>(returns);
    router->addObserver(returns);
    const QVariantMap extra { { QStringLiteral("customerId"), 20 } };
    auto shown = page(of(QStringLiteral("sale"), extra));
    shown->show();
    shown->handleScan(ScannedCode::manual(QStringLiteral("6007")), false);
    TRY_ASSERT_EQ(openLines().size(), size_t(1));
    settle();
    EXPECT_EQ(openLines().front().productId, 7);
    TRY_ASSERT_TRUE(shown->cartBar()->isVisible());

    shown->navigateToCart();
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-cart/sale"));
    const auto map = std::any_cast<QVariantMap>(router->history().back()->state().extra);
    EXPECT_EQ(map.value(QStringLiteral("customerId")).toLongLong(), 20);

    // Back from the cart the picker loads again and the cart stays.
    int loads = 0;
    QObject::connect(holder.get(), &InvoiceProductSelectionCubit::stateChanged, shown.get(),
        [&loads](const ProductSelectionState &state) {
            loads += state.kind == ProductSelectionState::Kind::Loading ? 1 : 0;
        });
    router->pop();
    TRY_ASSERT_EQ(loads, 1);
    EXPECT_EQ(openLines().size(), size_t(1));
    EXPECT_EQ(returns->subscriberCount(), 0);
}

TEST_F(PickerPageTest, SearchingOnlyShowsTheCartLinesUnderTheProductsAndLeadsToTheCheckout)
{
    set(QStringLiteral("_productActionKey"), QStringLiteral("search_only"));
    registry.registry().registerFactory<CartCubit>([this] { return cart(); });
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    ASSERT_NE(shown->inlineCart(), nullptr);
    TRY_ASSERT_TRUE(shown->inlineCart()->findChild<KorvoEmptyState *>() != nullptr);

    shown->handleScan(ScannedCode::manual(QStringLiteral("6007")), false);
    TRY_ASSERT_EQ(shown->inlineCart()->cards().size(), qsizetype(1));
    // The card's controls act on the cart itself.
    shown->inlineCart()->cards().front()->plusButton()->click();
    TRY_ASSERT_EQ(openLines().front().quantity, 2.0);
    TRY_ASSERT_EQ(shown->inlineCart()->cards().size(), qsizetype(1));
    shown->handleScan(ScannedCode::manual(QStringLiteral("6003")), false);
    TRY_ASSERT_EQ(shown->inlineCart()->cards().size(), qsizetype(2));
    // Removing one line leaves the other on screen.
    shown->inlineCart()->cards().front()->removeButton()->click();
    TRY_ASSERT_EQ(openLines().size(), size_t(1));
    TRY_ASSERT_EQ(shown->inlineCart()->cards().size(), qsizetype(1));
    shown->inlineCart()->cards().front()->removeButton()->click();
    TRY_ASSERT_TRUE(openLines().empty());
    TRY_ASSERT_TRUE(shown->inlineCart()->findChild<KorvoEmptyState *>() != nullptr);

    shown->handleScan(ScannedCode::manual(QStringLiteral("6003")), false);
    TRY_ASSERT_TRUE(shown->cartBar()->isVisible());
    Q_EMIT shown->cartBar()->tapped();
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-creation/sale"));
}

TEST_F(PickerPageTest, ShowingAllHasNoInlineCart)
{
    registry.registry().registerFactory<CartCubit>([this] { return cart(); });
    EXPECT_EQ(page(of(QStringLiteral("sale")))->inlineCart(), nullptr);
}

TEST_F(PickerPageTest, TheHeldCartsButtonCountsTheHeldCartsOfItsType)
{
    registry.registry().registerFactoryParam<HeldCartsCubit, InvoiceTypeModel>(
        [this](InvoiceTypeModel type) { return std::make_unique<HeldCartsCubit>(held, type); });
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    shown->handleScan(ScannedCode::manual(QStringLiteral("6007")), false);
    TRY_ASSERT_EQ(openLines().size(), size_t(1));
    ASSERT_TRUE(test::await(held.holdCurrent(InvoiceTypeModel::Sale)));
    TRY_ASSERT_TRUE(shown->heldCartsButton()->badge()
        && shown->heldCartsButton()->badge()->text() == QStringLiteral("1"));
    // A held purchase is not the sale's.
    sql(QStringLiteral(
        "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, invoice_type, "
        "held_cart_id, held_at) VALUES (8, 1, 6, 5, 5, 'purchase', 'held-p', 0)"));
    settle();
    EXPECT_EQ(shown->heldCartsButton()->badge()->text(), QStringLiteral("1"));
}

TEST_F(PickerPageTest, GridColumnsAndTheQuickSaleTapFollowTheSettings)
{
    registry.registry().registerSingleton<printing::InvoiceSettingsService>(settings);
    // Unset or not above 0: two columns; the camera comes back at once unless told otherwise.
    EXPECT_EQ(settings.getGridNumbers(), 2);
    set(QStringLiteral("getGridNumbers"), 0);
    EXPECT_EQ(settings.getGridNumbers(), 2);
    EXPECT_TRUE(settings.getQuickSaleDirectScan());
    EXPECT_FALSE(settings.getQuickSaleDirectTap());

    set(QStringLiteral("getGridNumbers"), 3);
    set(QStringLiteral("quick_sale_enabled"), true);
    for (const bool directTap : { false, true }) {
        set(QStringLiteral("quick_sale_direct_tap"), directTap);
        auto shown = page(of(QStringLiteral("sale")));
        shown->show();
        settle();
        auto *card = shown->findChild<ProductCardGrid *>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->inputs().columns, 3);
        EXPECT_EQ(card->inputs().quickAdd, directTap);
        EXPECT_NE(shown->findChild<QWidget *>(QStringLiteral("quickSaleCaption")), nullptr);
    }
    // With the direct tap a tap sells the product at once.
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    settle();
    QTest::mouseClick(shown->findChild<ProductCardGrid *>(), Qt::LeftButton);
    TRY_ASSERT_EQ(openLines().size(), size_t(1));
    // A purchase is never a quick sale.
    auto purchase = page(of(QStringLiteral("purchase")));
    EXPECT_EQ(purchase->findChild<QWidget *>(QStringLiteral("quickSaleCaption")), nullptr);
}

TEST_F(PickerPageTest, RefusalsAreShownAndAddNothing)
{
    sql(QStringLiteral("UPDATE product_stocks SET quantity = 0 WHERE product_id = 3"));
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    shown->handleScan(ScannedCode::manual(QStringLiteral("6003")), false);
    TRY_ASSERT_TRUE(KorvoSnackbar::current(shown.get()) != nullptr);
    EXPECT_TRUE(openLines().empty());
}

TEST_F(PickerPageTest, MarksItsScreenAndAnchorsAndIsShotInEachLook)
{
    auto shown = page(of(QStringLiteral("sale")));
    shown->show();
    test::expectTourAnchors(shown.get(),
        { QStringLiteral("inv.sel.search"), QStringLiteral("inv.sel.scan"),
            QStringLiteral("inv.sel.custom_amount"), QStringLiteral("inv.sel.view"),
            QStringLiteral("inv.sel.categories"), QStringLiteral("inv.sel.warehouses"),
            QStringLiteral("inv.sel.cart"), QStringLiteral("inv.sel.checkout") });
    for (const bool list : { false, true }) {
        for (const bool dark : { false, true }) {
            for (const bool rtl : { false, true }) {
                test::CartLook look(registry, dark, rtl);
                QWidget host;
                host.setLayoutDirection(look.direction());
                host.resize(420, 800);
                auto *p = new InvoiceProductSelectionPage(
                    of(QStringLiteral("sale")), holder, router.get(), &host);
                if (list != holder->state().loaded.filterEnabled) {
                    holder->toggleFilter();
                }
                p->setGeometry(host.rect());
                host.show();
                QTest::qWait(30);
                EXPECT_TRUE(test::saveArtifact(host.grab().toImage(),
                    QStringLiteral("invoice_picker_%1_%2.png")
                        .arg(list ? QStringLiteral("list") : QStringLiteral("grid"), look.name())));
            }
        }
    }
}

} // namespace invoice_product_selection_page_ui_test
} // namespace
} // namespace korvo
