#include "features/invoices/presentation/pages/invoice_product_selection_page.h"

#include "core/barcode/barcode_ingest.h"
#include "core/barcode/wedge_scan_listener.h"
#include "core/formatting/currency_formatter.h"
#include "core/keyboard/key_dispatcher.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/pages/invoice_cart_page.h"
#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"
#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"
#include "features/invoices/presentation/widgets/custom_amount/custom_amount_entry.h"
#include "features/invoices/presentation/widgets/quantity/quantity_dialog.h"
#include "features/invoices/presentation/widgets/quick_sale/quick_sale_sheet.h"
#include "features/invoices/presentation/widgets/scanner/barcode_scanner_sheet.h"
#include "features/invoices/presentation/widgets/scanner/wedge_scan_gate.h"
#include "features/invoices/presentation/widgets/selection/fly_to_cart.h"
#include "features/invoices/presentation/widgets/selection/inline_cart_lines.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/invoices/presentation/widgets/selection/product_slivers.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/products/data/product_display_settings.h"
#include "router/app_router.h"
#include "router/top_page_observer.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace invoice_product_selection_page_cpp {

// Runs a picker operation without a caller waiting; the holder outlives the page's widgets.
void start(const std::shared_ptr<InvoiceProductSelectionCubit> &picker,
    std::function<QCoro::Task<void>(InvoiceProductSelectionCubit &)> work)
{
    auto run
        = [](std::shared_ptr<InvoiceProductSelectionCubit> holder,
              std::function<QCoro::Task<void>(InvoiceProductSelectionCubit &)> job) -> QCoro::Task<void> {
        auto task = job(*holder);
        co_await std::move(task);
    };
    startDetached(run(picker, std::move(work)), QStringLiteral("InvoiceProductSelectionPage"));
}

// A row of chips that scrolls sideways.
QWidget *chipStrip(QHBoxLayout **row)
{
    auto *inner = new QWidget;
    *row = new QHBoxLayout(inner);
    (*row)->setContentsMargins(12, 4, 12, 4);
    (*row)->setSpacing(8);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(inner);
    scroll->setFixedHeight(52);
    return scroll;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Grid gap and cell ratio by columns.
std::pair<double, double> gridLook(int columns)
{
    if (columns == 3) {
        return { 7, 0.56 };
    }
    if (columns == 4) {
        return { 5, 0.5 };
    }
    return { 9, 0.64 };
}

} // namespace invoice_product_selection_page_cpp
} // namespace

PickerRouteInputs PickerRouteInputs::of(
    const QString &typeText, const QString &clear, const QString &scan, const std::any &extra)
{
    PickerRouteInputs in;
    in.invoiceType = typeText;
    in.clear = clear.isEmpty() ? QStringLiteral("0") : clear;
    in.scan = scan == QLatin1String("1");
    if (const auto *map = std::any_cast<QVariantMap>(&extra)) {
        in.isEdit = map->value(QStringLiteral("isEdit")).toBool();
        const QVariant id = map->value(QStringLiteral("invoiceId"));
        in.invoiceId = id.isNull() ? QString() : id.toString();
        bool ok = false;
        const QVariant customer = map->value(QStringLiteral("customerId"));
        const qint64 customerId = customer.toLongLong(&ok);
        if (!customer.isNull() && ok) {
            in.customerId = customerId;
        }
    }
    return in;
}

QVariantMap PickerRouteInputs::extra() const
{
    QVariantMap map;
    map.insert(QStringLiteral("isEdit"), isEdit.value_or(false));
    map.insert(QStringLiteral("invoiceId"), invoiceId.value_or(QString()));
    map.insert(QStringLiteral("customerId"), customerId ? QVariant(*customerId) : QVariant());
    return map;
}

QString InvoiceProductSelectionPage::titleKey(const QString &invoiceType)
{
    static const QHash<QString, QString> keys { { QStringLiteral("sale"),
                                                    QStringLiteral("select_products_for_sale") },
        { QStringLiteral("return_sale"), QStringLiteral("select_products_for_sale_return") },
        { QStringLiteral("purchase"), QStringLiteral("select_products_for_purchase") },
        { QStringLiteral("return_purchase"), QStringLiteral("select_products_for_purchase_return") },
        { QStringLiteral("offer"), QStringLiteral("select_products_for_quotation") } };
    return keys.value(invoiceType.toLower(), QStringLiteral("select_products"));
}

InvoiceProductSelectionPage::InvoiceProductSelectionPage(PickerRouteInputs inputs,
    std::shared_ptr<InvoiceProductSelectionCubit> picker, router::AppRouter *router, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_picker(std::move(picker))
    , m_router(router)
    , m_pictures(std::make_unique<ProductPictures>())
{
    using namespace invoice_product_selection_page_cpp;
    setObjectName(QStringLiteral("InvoiceProductSelectionPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    TourScreen::attach(this, QStringLiteral("invoice_selection"));
    m_clock = new FrameAnimationClock(this);

    di::ServiceRegistry &settingsRegistry = di::sl();
    if (settingsRegistry.isRegistered<printing::InvoiceSettingsService>()) {
        const printing::InvoiceSettingsService &settings
            = settingsRegistry.get<printing::InvoiceSettingsService>();
        m_quickSaleActive = lowerType() == QLatin1String("sale") && !m_in.isEdit.value_or(false)
            && settings.getQuickSaleEnabled();
        m_quickSaleDirectScan = settings.getQuickSaleDirectScan();
        m_quickSaleDirectTap = settings.getQuickSaleDirectTap();
        m_gridColumns = settings.getGridNumbers();
    }

    // Header: close, title (with the quick sale caption), held carts (not while editing),
    // calculator, cart.
    auto *close = new SelectionIconButton({ .icon = KorvoIcon::close, .tooltip = l10n::text(u"close") });
    auto *title = new KorvoLabel(l10n::text(titleKey(m_in.invoiceType)), [] { return KorvoText::h3(); });
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(title);
    if (m_quickSaleActive) {
        auto *caption = new KorvoLabel(l10n::text(u"quick_sale"),
            [] { return KorvoText::caption().withColor(QColor::fromRgba(KorvoColors::brand)); });
        caption->setObjectName(QStringLiteral("quickSaleCaption"));
        titles->addWidget(caption);
    }
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 8);
    header->addWidget(close);
    header->addLayout(titles, 1);
    if (!m_in.isEdit.value_or(false)) {
        m_held = new SelectionIconButton(
            { .icon = KorvoIcon::pauseCircle, .tooltip = l10n::text(u"held_carts_title") });
        header->addWidget(m_held);
        connect(m_held, &QAbstractButton::clicked, this, &InvoiceProductSelectionPage::showHeldCarts);
        di::ServiceRegistry &heldRegistry = di::sl();
        if (heldRegistry.isRegistered<HeldCartsCubit>()) {
            try {
                m_heldCarts = std::shared_ptr<HeldCartsCubit>(
                    heldRegistry.make<HeldCartsCubit>(invoice_type::fromString(m_in.invoiceType)));
                connect(m_heldCarts.get(), &HeldCartsCubit::stateChanged, m_held,
                    [held = m_held](const std::vector<HeldCartSummary> &carts) {
                        held->setBadgeCount(int(carts.size()));
                    });
                m_held->setBadgeCount(int(m_heldCarts->state().size()));
            } catch (const std::invalid_argument &) {
                // An unknown type has no held carts to count.
            }
        }
    }
    auto *calculator
        = new SelectionIconButton({ .icon = KorvoIcon::calculate, .tooltip = l10n::text(u"calculator") });
    header->addWidget(calculator);
    m_cart = new SelectionIconButton({ .icon = KorvoIcon::cart, .tooltip = l10n::text(u"cart") });
    TourAnchor::attach(m_cart, QStringLiteral("inv.sel.cart"));
    header->addWidget(m_cart);

    // Search row: search, camera, custom amount (sales and quotations), view.
    m_search = new SelectionSearchField;
    TourAnchor::attach(m_search, QStringLiteral("inv.sel.search"));
    auto *scan = new SelectionIconButton(
        { .icon = KorvoIcon::search, .highlighted = true, .tooltip = l10n::text(u"scan") });
    scan->setObjectName(QStringLiteral("scanButton"));
    TourAnchor::attach(scan, QStringLiteral("inv.sel.scan"));
    m_view = new SelectionIconButton({ .icon = KorvoIcon::tune, .tooltip = l10n::text(u"view") });
    TourAnchor::attach(m_view, QStringLiteral("inv.sel.view"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(scan);
    if (lowerType() == QLatin1String("sale") || lowerType() == QLatin1String("offer")) {
        m_customAmount
            = new SelectionIconButton({ .icon = KorvoIcon::money, .tooltip = l10n::text(u"custom_amount") });
        TourAnchor::attach(m_customAmount, QStringLiteral("inv.sel.custom_amount"));
        searchRow->addWidget(m_customAmount);
        connect(
            m_customAmount, &QAbstractButton::clicked, this, &InvoiceProductSelectionPage::addCustomAmount);
    }
    searchRow->addWidget(m_view);

    m_categories = chipStrip(&m_categoryRow);
    TourAnchor::attach(m_categories, QStringLiteral("inv.sel.categories"));
    m_warehouses = chipStrip(&m_warehouseRow);
    TourAnchor::attach(m_warehouses, QStringLiteral("inv.sel.warehouses"));
    m_listHeader = new KorvoLabel(QString(), [] { return KorvoText::label(); });
    m_listHeader->setContentsMargins(16, 4, 16, 0);

    m_products = new QWidget;
    m_productsLayout = new QVBoxLayout(m_products);
    m_productsLayout->setContentsMargins(8, 4, 8, 4);

    m_cartBar = new SelectionCartBar({}, m_clock);
    TourAnchor::attach(m_cartBar, QStringLiteral("inv.sel.checkout"));
    m_cartBar->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(header);
    column->addLayout(searchRow);
    column->addWidget(m_categories);
    column->addWidget(m_warehouses);
    column->addWidget(m_listHeader);
    column->addWidget(m_products, 1);
    // Searching only: the cart's lines show under the products, the bar leads to the checkout.
    if (!m_picker->showAllProducts() && settingsRegistry.isRegistered<CartCubit>()) {
        m_inlineCart = new InlineCartLines(std::shared_ptr<CartCubit>(settingsRegistry.make<CartCubit>()),
            invoice_type::fromString(m_in.invoiceType));
        column->addWidget(m_inlineCart);
    }
    column->addWidget(m_cartBar);
    m_fly = new FlyToCartOverlay(this, m_clock, this);

    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_router) {
            m_router->go(QStringLiteral("/main"));
        }
    });
    connect(calculator, &QAbstractButton::clicked, this, [this] { showCalculatorSheet(this); });
    connect(m_cart, &QAbstractButton::clicked, this, &InvoiceProductSelectionPage::navigateToCart);
    connect(scan, &QAbstractButton::clicked, this, &InvoiceProductSelectionPage::showCamera);
    connect(m_view, &QAbstractButton::clicked, this, [this] { m_picker->toggleFilter(); });
    connect(m_cartBar, &SelectionCartBar::tapped, this, [this] {
        if (m_quickSaleActive) {
            openQuickSale();
        } else if (m_picker->showAllProducts()) {
            navigateToCart();
        } else {
            proceedToInvoiceCreation();
        }
    });

    // The page waits 200 ms after a key, the picker its own pause after that.
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(200);
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] {
        const QString text = m_search->lineEdit()->text();
        start(m_picker, [text](InvoiceProductSelectionCubit &p) { return p.searchProducts(text); });
    });
    connect(m_search, &SelectionSearchField::changed, this, [this](const QString &text) {
        m_searchDebounce.stop();
        if (text.trimmed().isEmpty()) {
            start(m_picker, [](InvoiceProductSelectionCubit &p) { return p.searchProducts(QString()); });
        } else {
            m_searchDebounce.start();
        }
    });
    connect(m_search, &SelectionSearchField::cleared, this, [this] {
        m_searchDebounce.stop();
        start(m_picker, [](InvoiceProductSelectionCubit &p) { return p.searchProducts(QString()); });
    });

    // Wedge scans count only while this page is on top with nothing modal over it.
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<KeyDispatcher>()) {
        WedgeScanListener::Inputs wedge;
        wedge.dispatcher = &registry.get<KeyDispatcher>();
        if (registry.isRegistered<BarcodeIngest>()) {
            wedge.ingest = registry.get<BarcodeIngest>();
        }
        QPointer<InvoiceProductSelectionPage> self(this);
        wedge.isActive = wedgeScanGate(this, [self] {
            if (!self) {
                return false;
            }
            if (!self->m_router || self->m_router->history().empty()) {
                return self->isVisible();
            }
            const auto &top = self->m_router->history().back();
            return top->isPage()
                && top->state().path.startsWith(QLatin1String("/invoice-product-selection/"));
        });
        wedge.onScan = [this](const ScannedCode &code, const HidScan &hid) { onWedgeScan(code, hid); };
        m_wedge = std::make_unique<WedgeScanListener>(std::move(wedge));
    }

    connect(m_picker.get(), &InvoiceProductSelectionCubit::stateChanged, this,
        &InvoiceProductSelectionPage::onState);
    onState(m_picker->state());
    if (m_in.scan) {
        QTimer::singleShot(0, this, &InvoiceProductSelectionPage::showCamera);
    }
}

InvoiceProductSelectionPage::~InvoiceProductSelectionPage()
{
    m_fly->dispose();
}

std::optional<qint64> InvoiceProductSelectionPage::customerId() const
{
    return m_scannedCustomerId ? m_scannedCustomerId : m_in.customerId;
}

void InvoiceProductSelectionPage::navigateToCart()
{
    if (!m_router) {
        return;
    }
    PickerRouteInputs onward = m_in;
    onward.customerId = customerId();
    // Back from the cart, stock and the lines may have moved: the picker loads again, the cart kept.
    di::ServiceRegistry &registry = di::sl();
    const router::RoutePtr below = m_router->history().empty() ? nullptr : m_router->history().back();
    if (below && registry.isRegistered<router::RouteAwareObserver>()) {
        router::RouteAwareObserver &observer = registry.get<router::RouteAwareObserver>();
        observer.unsubscribe(this);
        QPointer<InvoiceProductSelectionPage> self(this);
        observer.subscribe(this, below, [self, &observer] {
            if (!self) {
                return;
            }
            observer.unsubscribe(self);
            const QString type = self->lowerType();
            invoice_product_selection_page_cpp::start(
                self->m_picker, [type](InvoiceProductSelectionCubit &p) { return p.loadInitialData(type); });
        });
    }
    m_router->pushNamed(QStringLiteral("invoiceCart"), { { QStringLiteral("invoiceType"), lowerType() } }, {},
        onward.extra());
}

void InvoiceProductSelectionPage::proceedToInvoiceCreation()
{
    if (!m_router) {
        return;
    }
    PickerRouteInputs onward = m_in;
    onward.customerId = customerId();
    m_router->pushNamed(QStringLiteral("invoiceCreation"),
        { { QStringLiteral("invoiceType"), m_in.invoiceType } }, {}, onward.extra());
}

void InvoiceProductSelectionPage::openQuickSale()
{
    using namespace invoice_product_selection_page_cpp;
    QPointer<InvoiceProductSelectionPage> self(this);
    openQuickSaleSheet(this, customerId(), [self](QuickSaleSheetResult result) {
        if (!self) {
            return;
        }
        if (result == QuickSaleSheetResult::details) {
            self->proceedToInvoiceCreation();
            return;
        }
        // Stock and counts may have moved.
        const QString type = self->lowerType();
        start(self->m_picker, [type](InvoiceProductSelectionCubit &p) { return p.loadInitialData(type); });
    });
}

void InvoiceProductSelectionPage::onState(const ProductSelectionState &state)
{
    using Kind = ProductSelectionState::Kind;
    if (state.kind == Kind::AddToCartRejected) {
        KorvoSnackbar::show(this, state.message, KorvoSnackbarKind::error, 4000);
    } else if (state.kind == Kind::ProductAlreadyInCart) {
        KorvoSnackbar::show(this,
            l10n::textNamed(
                QStringLiteral("product_already_in_cart"), { { QStringLiteral("name"), state.productName } }),
            KorvoSnackbarKind::warning, 2000);
    }
    const bool loaded = state.isLoaded();
    m_categories->setVisible(loaded && !state.loaded.categories.empty());
    m_warehouses->setVisible(loaded && !state.loaded.warehouses.empty());
    m_listHeader->setVisible(false);
    if (loaded) {
        const ProductSelectionLoaded &l = state.loaded;
        renderChips(l);
        const size_t count = l.products->size();
        if (count > 0) {
            m_listHeader->setText(l10n::text(u"product_selection.products_list") + QStringLiteral(" (")
                + QString::number(count) + (l.hasMoreProducts ? QStringLiteral("+") : QString())
                + QStringLiteral(")"));
            m_listHeader->setVisible(true);
        }
        m_view->setHighlighted(l.filterEnabled);
        m_cart->setBadgeCount(l.cartItemCount);
        m_cartBar->setVisible(l.cartItemCount > 0);
        m_cartBar->setCount(l.cartItemCount);
        m_cartBar->setTotal(l.cartTotalAmount);
        m_cartBar->setActionLabel(l10n::text(m_quickSaleActive ? u"complete_sale"
                : m_picker->showAllProducts()                  ? u"cart"
                                                               : u"continue"));
    } else {
        m_cart->setBadgeCount(0);
        m_cartBar->hide();
    }
    renderProducts(state);
}

void InvoiceProductSelectionPage::renderChips(const ProductSelectionLoaded &loaded)
{
    using namespace invoice_product_selection_page_cpp;
    clearLayout(m_categoryRow);
    const qint64 category = loaded.selectedCategoryId.value_or(0);
    auto *all = new SelectionChip(l10n::text(u"all_categories"), category == 0, SelectionChipVariant::solid);
    connect(all, &QAbstractButton::clicked, this,
        [this] { start(m_picker, [](InvoiceProductSelectionCubit &p) { return p.selectCategory(0); }); });
    m_categoryRow->addWidget(all);
    for (const db::Category &c : loaded.categories) {
        auto *chip
            = new SelectionChip(c.name.value_or(QString()), c.id == category, SelectionChipVariant::solid);
        const qint64 id = c.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            start(m_picker, [id](InvoiceProductSelectionCubit &p) { return p.selectCategory(id); });
        });
        m_categoryRow->addWidget(chip);
    }
    m_categoryRow->addStretch(1);

    clearLayout(m_warehouseRow);
    m_warehouseRow->addWidget(
        new KorvoLabel(l10n::text(u"warehouse") + QStringLiteral(":"), [] { return KorvoText::label(); }));
    for (const db::Warehouse &w : loaded.warehouses) {
        auto *chip = new SelectionChip(w.name.value_or(QString()),
            std::optional<qint64>(w.id) == loaded.selectedWarehouseId, SelectionChipVariant::soft);
        const qint64 id = w.id;
        const std::optional<qint64> selectedCategory = loaded.selectedCategoryId;
        connect(chip, &QAbstractButton::clicked, this, [this, id, selectedCategory] {
            start(m_picker, [id, selectedCategory](InvoiceProductSelectionCubit &p) {
                return p.selectWarehouse(id, selectedCategory);
            });
        });
        m_warehouseRow->addWidget(chip);
    }
    m_warehouseRow->addStretch(1);
}

void InvoiceProductSelectionPage::renderProducts(const ProductSelectionState &state)
{
    using namespace invoice_product_selection_page_cpp;
    using Kind = ProductSelectionState::Kind;
    const bool loaded = state.isLoaded();
    const bool grid = loaded && !state.loaded.filterEnabled && m_picker->showAllProducts();
    const Kind kind = loaded ? Kind::Loaded : state.kind;
    // A state that only moves counters or flags keeps the cards.
    if (m_shownKind == kind && (!loaded || (m_shownList == state.loaded.products && m_shownGrid == grid))) {
        return;
    }
    m_shownKind = kind;
    m_shownList = loaded ? state.loaded.products : nullptr;
    m_shownGrid = grid;
    clearLayout(m_productsLayout);
    switch (state.kind) {
    case Kind::Loading: {
        auto *spinner = new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand));
        m_productsLayout->addStretch(1);
        m_productsLayout->addWidget(spinner, 0, Qt::AlignHCenter);
        m_productsLayout->addWidget(
            new KorvoLabel(l10n::text(u"loading_products"), [] { return KorvoText::caption(); }), 0,
            Qt::AlignHCenter);
        m_productsLayout->addStretch(1);
        return;
    }
    case Kind::Error:
        m_productsLayout->addWidget(new KorvoErrorState(
                                        state.message, l10n::text(u"error_loading_products"),
                                        [this] {
                                            const QString type = lowerType();
                                            start(m_picker, [type](InvoiceProductSelectionCubit &p) {
                                                return p.loadInitialData(type);
                                            });
                                        },
                                        l10n::text(u"retry")),
            1);
        return;
    default:
        break;
    }
    if (!loaded) {
        return;
    }
    const ProductSelectionLoaded &l = state.loaded;
    const std::vector<db::Product> &shown = *l.products;
    const QString typed = m_search->lineEdit()->text().trimmed();
    if (shown.empty()) {
        if (m_picker->showAllProducts() || !typed.isEmpty()) {
            // No product editor is reachable from here yet: the prompt offers no action.
            m_productsLayout->addWidget(new SelectionAddProductPrompt(typed, {}), 1);
        } else {
            m_productsLayout->addStretch(1);
        }
        return;
    }
    di::ServiceRegistry &registry = di::sl();
    ProductCardDisplaySettings *display = registry.isRegistered<ProductCardDisplaySettings>()
        ? &registry.get<ProductCardDisplaySettings>()
        : nullptr;
    const ProductSelectionLoaded snapshot = l;
    if (grid) {
        const int columns = m_gridColumns;
        const auto [gap, ratio] = gridLook(columns);
        auto *sliver = new ProductGridSliver(
            columns, ratio, gap, int(shown.size()),
            [this, snapshot, columns](
                int index, QWidget *parent) { return cardFor(snapshot, index, columns, true, parent); },
            display);
        m_productsLayout->addWidget(sliver, 1);
    } else {
        auto *sliver = new ProductRowsSliver(
            shown, [](double) { return 1; }, 8, [](double, const ProductCardExtras &) { return 96.0; },
            [this, snapshot](
                int index, bool, QWidget *parent) { return cardFor(snapshot, index, 1, false, parent); },
            display);
        m_productsLayout->addWidget(sliver, 1);
    }
}

QWidget *InvoiceProductSelectionPage::cardFor(
    const ProductSelectionLoaded &loaded, int index, int columns, bool grid, QWidget *parent)
{
    using namespace invoice_product_selection_page_cpp;
    const std::vector<db::Product> &shown = *loaded.products;
    const db::Product &product = shown[size_t(index)];
    // The last card asks for the next page once the current frame is drawn.
    if (index >= int(shown.size()) - 1 && loaded.hasMoreProducts && !loaded.isLoadingMore) {
        QPointer<InvoiceProductSelectionPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) {
                start(self->m_picker, [](InvoiceProductSelectionCubit &p) { return p.loadMoreProducts(); });
            }
        });
    }
    PickerCardInputs in;
    in.product = product;
    in.invoiceType = lowerType();
    in.warehouseId = loaded.selectedWarehouseId.value_or(1);
    in.picker = m_picker.get();
    in.stock = loaded.stockByProductId.value(product.id, 0);
    if (loaded.expiryByProductId.contains(product.id)) {
        in.expiryDate = QDateTime(loaded.expiryByProductId.value(product.id), QTime(0, 0));
    }
    in.expiryWarningDays = loaded.expiryWarningDays;
    in.quickAdd = m_quickSaleActive && m_quickSaleDirectTap;
    in.columns = columns;
    for (const db::Category &c : loaded.categories) {
        if (product.categoryId && c.id == *product.categoryId) {
            in.categoryName = c.name;
        }
    }
    in.pictures = m_pictures.get();
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<ProductCardDisplaySettings>()) {
        in.sources.display = &registry.get<ProductCardDisplaySettings>();
    }
    if (registry.isRegistered<ProductFirstPrices>()) {
        in.sources.firstPrices = &registry.get<ProductFirstPrices>();
    }
    if (registry.isRegistered<PermissionService>()) {
        PermissionService *permissions = &registry.get<PermissionService>();
        in.sources.hasPermission = [permissions](const QString &code) { return permissions->has(code); };
    }
    QPointer<InvoiceProductSelectionPage> self(this);
    in.onQuickAdded = [self](QRectF from, db::Product added) {
        if (self) {
            self->m_fly->launch(from, added.name.value_or(QString()),
                fly_to_cart::cartTarget(self->m_cartBar->cartAnchor(), self));
        }
    };
    in.openQuantityDialog = [self](db::Product chosen) {
        if (self) {
            self->showQuantityDialogFor(chosen);
        }
    };
    QWidget *card = grid ? static_cast<QWidget *>(new ProductCardGrid(in, parent))
                         : static_cast<QWidget *>(new ProductCardList(in, parent));
    card->setObjectName(QStringLiteral("%1_product_%2")
                            .arg(grid ? QStringLiteral("grid") : QStringLiteral("list"))
                            .arg(product.id));
    if (index == 0) {
        TourAnchor::attach(card, QStringLiteral("inv.sel.first_product"));
    }
    return card;
}

void InvoiceProductSelectionPage::showQuantityDialogFor(const db::Product &product,
    std::optional<qint64> unitId, std::optional<qint64> variationId, bool fromScan)
{
    di::ServiceRegistry &registry = di::sl();
    if (!registry.isRegistered<db::AppDatabase>()) {
        return;
    }
    QuantityDialogArgs args;
    args.product = product;
    args.invoiceType = lowerType();
    args.preSelectedUnitId = unitId;
    args.preSelectedVariationId = variationId;
    args.fromScan = fromScan;
    const ProductSelectionState &state = m_picker->state();
    args.warehouseId = state.isLoaded() && state.loaded.selectedWarehouseId
        ? *state.loaded.selectedWarehouseId
        : product.warehouseId.value_or(1);
    args.customerId = customerId();
    showQuantityDialog(this, *m_picker, std::move(args), registry.get<db::AppDatabase>(), registry);
}

void InvoiceProductSelectionPage::showCamera()
{
    QPointer<InvoiceProductSelectionPage> self(this);
    BarcodeScannerSheet::show(this, [self](const ScannedCode &code) {
        if (self) {
            self->handleScan(code, true);
        }
    });
}

void InvoiceProductSelectionPage::onWedgeScan(const ScannedCode &code, const HidScan &hid)
{
    // The field shows the Latin reading of the keys; no search starts from it.
    const QSignalBlocker quiet(m_search);
    m_search->lineEdit()->setText(hid.text);
    handleScan(code, false);
}

void InvoiceProductSelectionPage::handleScan(const ScannedCode &code, bool fromCamera)
{
    di::ServiceRegistry &registry = di::sl();
    if (!registry.isRegistered<BarcodeScanHandler>()) {
        return;
    }
    std::shared_ptr<InvoiceProductSelectionCubit> picker = m_picker;
    BarcodeScanHandler &handler = registry.get<BarcodeScanHandler>();
    QPointer<InvoiceProductSelectionPage> self(this);
    const QString type = lowerType();
    auto run = [](QPointer<InvoiceProductSelectionPage> self,
                   std::shared_ptr<InvoiceProductSelectionCubit> picker, BarcodeScanHandler &handler,
                   ScannedCode code, QString type, bool fromCamera) -> QCoro::Task<void> {
        ScanOutcome outcome;
        try {
            auto handling = handler.handle(code, *picker, type);
            outcome = co_await std::move(handling);
        } catch (...) {
            if (self) {
                KorvoSnackbar::show(self, l10n::text(u"error_occurred"), KorvoSnackbarKind::error, 3000);
            }
            co_return;
        }
        if (!self) {
            co_return;
        }
        // After a camera scan the camera comes back, unless the cashier has a dialog or a
        // message to act on.
        if (fromCamera && !std::holds_alternative<ScanNeedsDialog>(outcome)
            && !std::holds_alternative<ScanNotFound>(outcome)) {
            // In quick sale with direct scan the next item is scanned at once.
            const int pause = self->m_quickSaleActive && self->m_quickSaleDirectScan ? 0 : 1000;
            QTimer::singleShot(pause, self, [self] {
                if (self) {
                    self->showCamera();
                }
            });
        }
        if (const auto *added = std::get_if<ScanAdded>(&outcome)) {
            KorvoSnackbar::show(self,
                l10n::textNamed(
                    QStringLiteral("product_added_to_cart"), { { QStringLiteral("name"), added->name } }),
                KorvoSnackbarKind::info, 2000);
        } else if (const auto *weighed = std::get_if<ScanAddedWeighed>(&outcome)) {
            const QString text = weighed->priceOverridden
                ? l10n::textNamed(QStringLiteral("scan_scale_price_overridden"),
                    { { QStringLiteral("name"), weighed->name } })
                : l10n::textNamed(QStringLiteral("scan_scale_added"),
                    { { QStringLiteral("name"), weighed->name },
                        { QStringLiteral("qty"), quantity_formatter::formatQuantity(weighed->quantity) },
                        { QStringLiteral("price"), QString::number(weighed->price, 'f', 2) } });
            KorvoSnackbar::show(self, text, KorvoSnackbarKind::info, 2000);
        } else if (const auto *dialog = std::get_if<ScanNeedsDialog>(&outcome)) {
            self->showQuantityDialogFor(dialog->product, dialog->preSelectedUnitId,
                dialog->preSelectedVariation ? std::optional<qint64>(dialog->preSelectedVariation->id)
                                             : std::nullopt,
                true);
        } else if (const auto *customer = std::get_if<ScanCustomer>(&outcome)) {
            // While prices follow the customer, another customer's card never replaces the one
            // already chosen.
            const std::optional<qint64> current = self->customerId();
            di::ServiceRegistry &registry = di::sl();
            const bool locked = current && *current != customer->customer.id
                && registry.isRegistered<CustomerLastPriceLookup>()
                && registry.get<CustomerLastPriceLookup>().appliesTo(type);
            if (locked) {
                KorvoSnackbar::show(
                    self, l10n::text(u"loyalty.card_customer_locked"), KorvoSnackbarKind::error, 3000);
            } else {
                self->m_scannedCustomerId = customer->customer.id;
                picker->setCustomerId(customer->customer.id);
                KorvoSnackbar::show(self,
                    l10n::textNamed(QStringLiteral("loyalty.card_scanned"),
                        { { QStringLiteral("name"), customer->customer.name.value_or(QString()) } }),
                    KorvoSnackbarKind::info, 2000);
            }
        } else if (std::holds_alternative<ScanNotFound>(outcome) && fromCamera) {
            KorvoSnackbar::show(
                self, l10n::text(u"product_not_found_with_barcode"), KorvoSnackbarKind::error, 3000);
        }
    };
    startDetached(
        run(self, picker, handler, code, type, fromCamera), QStringLiteral("InvoiceProductSelectionPage"));
}

void InvoiceProductSelectionPage::addCustomAmount()
{
    QPointer<InvoiceProductSelectionPage> self(this);
    CustomAmountSheet::show(this, [self](double amount, std::optional<QString> name) {
        if (!self) {
            return;
        }
        const QString type = self->lowerType();
        const QString label = name.value_or(QString());
        invoice_product_selection_page_cpp::start(
            self->m_picker, [type, label, amount](InvoiceProductSelectionCubit &p) {
                return p.addCustomAmountToCart(type, label, amount);
            });
    });
}

void InvoiceProductSelectionPage::showHeldCarts()
{
    di::ServiceRegistry &registry = di::sl();
    InvoiceTypeModel type;
    try {
        type = invoice_type::fromString(m_in.invoiceType);
    } catch (const std::invalid_argument &) {
        return;
    }
    std::shared_ptr<HeldCartsCubit> held(registry.make<HeldCartsCubit>(type));
    const bool canHold = m_picker->state().isLoaded() && m_picker->state().loaded.cartItemCount > 0;
    auto *panel = new HeldCartsPanel(canHold,
        { .onRestore
            = [held](const QString &id) { startDetached(held->restore(id), QStringLiteral("HeldCarts")); },
            .onDelete
            = [held](const QString &id) { startDetached(held->remove(id), QStringLiteral("HeldCarts")); },
            .onHoldCurrent =
                [held] {
                    startDetached(
                        [](std::shared_ptr<HeldCartsCubit> h) -> QCoro::Task<void> {
                            auto holding = h->holdCurrent();
                            co_await std::move(holding);
                        }(held),
                        QStringLiteral("HeldCarts"));
                } });
    panel->setCarts(held->state());
    connect(held.get(), &HeldCartsCubit::stateChanged, panel,
        [panel](const std::vector<HeldCartSummary> &carts) { panel->setCarts(carts); });
    KorvoModal *modal = showHeldCartsPanel(this, panel, false);
    connect(modal, &QObject::destroyed, [held] { held->close(); });
}

namespace InvoiceProductSelectionPageFactory {

QWidget *create(PickerRouteInputs inputs)
{
    di::ServiceRegistry &registry = di::sl();
    auto picker
        = std::shared_ptr<InvoiceProductSelectionCubit>(registry.make<InvoiceProductSelectionCubit>());
    picker->setCustomerId(inputs.customerId);
    picker->isEdit = inputs.isEdit.value_or(false);
    router::AppRouter *router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    const QString type = inputs.invoiceType.toLower();
    const QString clear = inputs.clear;
    auto *page = new InvoiceProductSelectionPage(std::move(inputs), picker, router);
    QObject::connect(page, &QObject::destroyed, [picker] { picker->close(); });
    invoice_product_selection_page_cpp::start(
        picker, [type, clear](InvoiceProductSelectionCubit &p) { return p.loadInitialData(type, clear); });
    return page;
}

} // namespace InvoiceProductSelectionPageFactory

} // namespace korvo
