#include "features/invoices/presentation/widgets/desktop_pos/pos_product_panel.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "design/layout/wrap_layout.h"
#include "design/tour/tour_registry.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/pos_product_rules.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/invoices/presentation/widgets/selection/product_slivers.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace pos_product_panel_cpp {

const QString kWhat = QStringLiteral("PosProductPanel");

KorvoLabel *sectionLabel(const QString &caption)
{
    auto *label = new KorvoLabel(caption, [] { return KorvoText::label(); });
    return label;
}

QDateTime expiryOf(const ProductSelectionLoaded &loaded, qint64 productId)
{
    return loaded.expiryByProductId.contains(productId)
        ? QDateTime(loaded.expiryByProductId.value(productId), QTime(0, 0))
        : QDateTime();
}

} // namespace pos_product_panel_cpp
} // namespace

PosProductPanel::PosProductPanel(
    InvoiceProductSelectionCubit &picker, PosScanHandler &scans, Options options, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_scans(&scans)
    , m_options(std::move(options))
    , m_pictures(std::make_unique<ProductPictures>())
{
    setObjectName(QStringLiteral("PosProductPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    m_barcode
        = pos_toolbar::barcodeField(scans, picker, m_options.keyLabels.value(QStringLiteral("barcode")));
    toolbar->addWidget(m_barcode, 1);
    m_search = new PosTextField({ .icon = KorvoIcon::search,
        .hint = l10n::text(u"search_products"),
        .keyLabel = m_options.keyLabels.value(QStringLiteral("search")) });
    m_search->setObjectName(QStringLiteral("posSearchField"));
    TourAnchor::attach(m_search, QStringLiteral("pos.search"));
    toolbar->addWidget(m_search, 1);
    m_view = new PosIconButton(KorvoIcon::notes, l10n::text(u"list_view"));
    m_view->setObjectName(QStringLiteral("posViewSwitch"));
    TourAnchor::attach(m_view, QStringLiteral("pos.view"));
    toolbar->addWidget(m_view);
    m_customAmount = pos_toolbar::customAmountButton(
        m_options.invoiceType, m_options.keyLabels.value(QStringLiteral("customAmount")));
    if (m_customAmount) {
        toolbar->addWidget(m_customAmount);
        connect(m_customAmount, &QAbstractButton::clicked, this, &PosProductPanel::customAmountRequested);
    }
    m_newProduct
        = pos_toolbar::newProductButton(scans, m_options.keyLabels.value(QStringLiteral("newProduct")));
    if (m_newProduct) {
        toolbar->addWidget(m_newProduct);
    }
    column->addLayout(toolbar);

    auto *filtersScroll = new QScrollArea;
    filtersScroll->setFrameShape(QFrame::NoFrame);
    filtersScroll->setWidgetResizable(true);
    filtersScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filters = filtersScroll;
    TourAnchor::attach(m_filters, QStringLiteral("pos.filters"));
    auto *filtersInner = new QWidget;
    m_filtersLayout = new QVBoxLayout(filtersInner);
    m_filtersLayout->setContentsMargins(0, 0, 0, 0);
    m_filtersLayout->setSpacing(6);
    filtersScroll->setWidget(filtersInner);
    column->addWidget(m_filters);

    m_area = new QWidget;
    m_areaLayout = new QVBoxLayout(m_area);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_area, 1);

    connect(m_search, &PosTextField::edited, this, [this](const QString &text) {
        if (m_scans) {
            m_scans->searchEdited(text);
        }
    });
    connect(m_search, &PosTextField::cleared, this, [this] {
        if (m_scans) {
            m_scans->clearSearch();
        }
    });
    connect(&scans, &PosScanHandler::searchCleared, m_search,
        [field = m_search] { field->setTextQuietly(QString()); });
    connect(m_view, &QAbstractButton::clicked, this, [this] { m_picker.toggleFilter(); });
    if (m_options.settings) {
        connect(&m_options.settings->notifiers(),
            &printing::InvoiceSettingsNotifiers::desktopGridNumbersChanged, this, [this] {
                // The columns follow the setting at once.
                m_shownKind.reset();
                renderProducts(m_picker.state());
            });
    }
    connect(&m_picker, &InvoiceProductSelectionCubit::stateChanged, this, &PosProductPanel::onState);
    onState(m_picker.state());
}

PosProductPanel::~PosProductPanel() = default;

int PosProductPanel::gridSetting() const
{
    return m_options.settings ? m_options.settings->notifiers().desktopGridNumbers() : 5;
}

int PosProductPanel::columns() const
{
    return m_sliver && !m_shownListView ? m_sliver->columns() : 0;
}

void PosProductPanel::onState(const ProductSelectionState &state)
{
    const bool loaded = state.isLoaded();
    if (loaded) {
        const bool list = state.loaded.filterEnabled;
        m_view->setSelected(list);
        m_view->setIcon(
            list ? KorvoIcon::storefront : KorvoIcon::notes, l10n::text(list ? u"grid_view" : u"list_view"));
        renderFilters(state.loaded);
    } else {
        m_filters->hide();
    }
    renderProducts(state);
}

void PosProductPanel::renderFilters(const ProductSelectionLoaded &loaded)
{
    using namespace pos_product_panel_cpp;
    const qint64 category = loaded.selectedCategoryId.value_or(0);
    QString key = QString::number(category) + QLatin1Char('|')
        + QString::number(loaded.selectedWarehouseId.value_or(-1)) + QLatin1Char('|');
    for (const db::Category &c : loaded.categories) {
        key += QString::number(c.id) + c.name.value_or(QString()) + QLatin1Char(',');
    }
    key += QLatin1Char('|');
    for (const db::Warehouse &w : loaded.warehouses) {
        key += QString::number(w.id) + w.name.value_or(QString()) + QLatin1Char(',');
    }
    m_filters->setVisible(!loaded.categories.empty() || !loaded.warehouses.empty());
    if (key == m_filtersKey) {
        return;
    }
    m_filtersKey = key;
    discardLayoutItems(m_filtersLayout);
    if (!loaded.categories.empty()) {
        m_filtersLayout->addWidget(sectionLabel(l10n::text(u"categories")));
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(8, 6, chips);
        auto *all
            = new SelectionChip(l10n::text(u"all_categories"), category == 0, SelectionChipVariant::solid);
        connect(all, &QAbstractButton::clicked, this,
            [this] { startDetached(m_picker.selectCategory(0), kWhat); });
        wrap->addWidget(all);
        for (const db::Category &c : loaded.categories) {
            auto *chip = new SelectionChip(
                c.name.value_or(QString()), c.id == category, SelectionChipVariant::solid);
            chip->setObjectName(QStringLiteral("posCategory_%1").arg(c.id));
            const qint64 id = c.id;
            connect(chip, &QAbstractButton::clicked, this,
                [this, id] { startDetached(m_picker.selectCategory(id), kWhat); });
            wrap->addWidget(chip);
        }
        m_filtersLayout->addWidget(chips);
    }
    if (!loaded.categories.empty() && !loaded.warehouses.empty()) {
        m_filtersLayout->addSpacing(4);
    }
    if (!loaded.warehouses.empty()) {
        m_filtersLayout->addWidget(sectionLabel(l10n::text(u"warehouses")));
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(8, 6, chips);
        for (const db::Warehouse &w : loaded.warehouses) {
            auto *chip = new SelectionChip(w.name.value_or(QString()),
                std::optional<qint64>(w.id) == loaded.selectedWarehouseId, SelectionChipVariant::soft);
            chip->setObjectName(QStringLiteral("posWarehouse_%1").arg(w.id));
            const qint64 id = w.id;
            const std::optional<qint64> selectedCategory = loaded.selectedCategoryId;
            connect(chip, &QAbstractButton::clicked, this, [this, id, selectedCategory] {
                startDetached(m_picker.selectWarehouse(id, selectedCategory), kWhat);
            });
            wrap->addWidget(chip);
        }
        m_filtersLayout->addWidget(chips);
    }
    // No taller than 30 % of the window, scrolling beyond.
    const int cap = window() ? int(window()->height() * 0.3) : 200;
    m_filters->setMaximumHeight(std::max(cap, 60));
}

void PosProductPanel::renderProducts(const ProductSelectionState &state)
{
    using namespace pos_product_panel_cpp;
    using Kind = ProductSelectionState::Kind;
    const bool loaded = state.isLoaded();
    const Kind kind = loaded ? Kind::Loaded : state.kind;
    const bool listView = loaded && state.loaded.filterEnabled;
    if (m_loadMore && loaded) {
        m_loadMore->setState(state.loaded.hasMoreProducts, state.loaded.isLoadingMore);
    }
    if (m_shownKind == kind
        && (!loaded || (m_shownList == state.loaded.products && m_shownListView == listView))) {
        return;
    }
    // The same list grown by a page keeps its rows and scroll position.
    if (m_sliver && m_shownKind == kind && loaded && m_shownListView == listView
        && !state.loaded.products->empty()) {
        m_shownList = state.loaded.products;
        const ProductSelectionLoaded snapshot = state.loaded;
        m_sliver->setProducts(*snapshot.products);
        return;
    }
    m_shownKind = kind;
    m_shownList = loaded ? state.loaded.products : nullptr;
    m_shownListView = listView;
    m_sliver = nullptr;
    m_loadMore = nullptr;
    discardLayoutItems(m_areaLayout);
    switch (state.kind) {
    case Kind::Loading: {
        m_areaLayout->addStretch(1);
        m_areaLayout->addWidget(
            new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignHCenter);
        m_areaLayout->addWidget(
            new KorvoLabel(l10n::text(u"loading_products"), [] { return KorvoText::caption(); }), 0,
            Qt::AlignHCenter);
        m_areaLayout->addStretch(1);
        return;
    }
    case Kind::Error: {
        const QString type = m_options.invoiceType;
        m_areaLayout->addWidget(
            new KorvoErrorState(
                state.message, QString(),
                [this, type] { startDetached(m_picker.loadInitialData(type), kWhat); }, l10n::text(u"retry")),
            1);
        return;
    }
    default:
        break;
    }
    if (!loaded) {
        return;
    }
    const ProductSelectionLoaded &l = state.loaded;
    if (l.products->empty()) {
        std::function<void()> onAdd;
        if (m_scans && m_scans->canAddProduct()) {
            onAdd = [self = QPointer<PosScanHandler>(m_scans)] {
                if (self) {
                    startDetached(self->addNewProduct(), kWhat);
                }
            };
        }
        auto *prompt = new SelectionAddProductPrompt(m_search->text().trimmed(), std::move(onAdd));
        prompt->setObjectName(QStringLiteral("posNoProducts"));
        m_areaLayout->addWidget(prompt, 1);
        return;
    }
    const ProductSelectionLoaded snapshot = l;
    ProductRowsSliver::ColumnsFor columnsFor;
    ProductRowsSliver::RowHeightFor rowHeight;
    if (listView) {
        columnsFor = [](double) { return 1; };
        rowHeight = [](double, const ProductCardExtras &) { return 96.0; };
    } else {
        const int setting = gridSetting();
        columnsFor = [setting](double width) { return pos_products::gridColumns(width, setting); };
        rowHeight = [](double, const ProductCardExtras &extras) {
            return pos_products::kCardBaseHeight + ProductCardExtrasView::extraHeight(extras, 11, 6);
        };
    }
    m_sliver = new ProductRowsSliver(
        *snapshot.products, columnsFor, listView ? 1 : pos_products::kCardGap, rowHeight,
        [this](int index, bool rowHasImage, QWidget *parent) {
            return cardFor(m_picker.state().loaded, index, rowHasImage, parent);
        },
        m_options.sources.display.data());
    m_sliver->setObjectName(listView ? QStringLiteral("posProductList") : QStringLiteral("posProductGrid"));
    m_areaLayout->addWidget(m_sliver, 1);
    m_loadMore = new LoadMoreScrollListener(
        m_sliver, [this] { startDetached(m_picker.loadMoreProducts(), kWhat); },
        pos_products::kLoadMoreDistance);
    m_loadMore->setState(l.hasMoreProducts, l.isLoadingMore);
}

QWidget *PosProductPanel::cardFor(
    const ProductSelectionLoaded &loaded, int index, bool rowHasImage, QWidget *parent)
{
    using namespace pos_product_panel_cpp;
    const ProductList &shown = *loaded.products;
    if (index < 0 || index >= int(shown.size())) {
        return new QWidget(parent);
    }
    const db::Product &product = shown[size_t(index)];
    const qint64 warehouse = loaded.selectedWarehouseId.value_or(product.warehouseId.value_or(1));
    PickerCardInputs in;
    in.product = product;
    in.invoiceType = m_options.invoiceType;
    in.warehouseId = warehouse;
    in.stock = loaded.stockByProductId.value(product.id, 0);
    if (const QDateTime expiry = expiryOf(loaded, product.id); expiry.isValid()) {
        in.expiryDate = expiry;
    }
    in.expiryWarningDays = loaded.expiryWarningDays;
    in.sources = m_options.sources;
    in.pictures = m_pictures.get();
    QWidget *card = nullptr;
    if (loaded.filterEnabled) {
        // The list row's tap is the product pick.
        in.openQuantityDialog = [self = QPointer<PosScanHandler>(m_scans)](db::Product picked) {
            if (self) {
                startDetached(self->pickProduct(std::move(picked)), kWhat);
            }
        };
        card = new ProductCardList(in, parent);
        card->setObjectName(QStringLiteral("posListProduct_%1").arg(product.id));
    } else {
        const int columns = m_sliver ? m_sliver->columns() : 1;
        ProductGridCardView::Options o;
        o.product = product;
        o.status = in.status();
        o.stockLine = productStockLine(in.stock, o.status, true, std::max(columns, 4));
        o.columns = std::max(columns, 4);
        o.priceBar = true;
        o.showHeader = rowHasImage;
        o.sources = in.sources;
        o.pictures = in.pictures;
        auto *tile = new ProductGridCardView(o, parent);
        tile->setObjectName(QStringLiteral("posGridProduct_%1").arg(product.id));
        connect(tile, &QAbstractButton::clicked, tile,
            [self = QPointer<PosScanHandler>(m_scans), product, warehouse] {
                if (self) {
                    startDetached(self->cardTap(product, warehouse), kWhat);
                }
            });
        card = tile;
    }
    if (index == 0) {
        TourAnchor::attach(card, QStringLiteral("pos.first_product"));
    }
    return card;
}

} // namespace korvo
