#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_layout.h"

#include "core/barcode/barcode_ingest.h"
#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_utils.h"
#include "design/widgets/resizable_split_view.h"
#include "di/service_registry.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/checkout_submission.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/pages/desktop_pos/pos_quick_actions_bar.h"
#include "features/invoices/presentation/pages/desktop_pos/pos_shortcuts_dialog.h"
#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/checkout/checkout_prompts.h"
#include "features/invoices/presentation/widgets/custom_amount/custom_amount_entry.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_panel.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_scan_wiring.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_search_field.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_search_header.h"
#include "features/invoices/presentation/widgets/party/add_party_dialogs.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/quantity/quantity_dialog.h"
#include "features/invoices/presentation/widgets/scanner/wedge_scan_gate.h"
#include "features/printing/data/invoice_settings_service.h"
#include "router/app_router.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace desktop_pos_layout_cpp {

void runPos(QCoro::Task<void> task)
{
    startDetached(std::move(task), QStringLiteral("DesktopInvoiceManagementLayout"));
}

KorvoButton *barButton(KorvoIcon icon, const QString &tooltip, const QString &name)
{
    auto *button = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    button->setSquare(true);
    button->setLeadingIcon(icon);
    button->setToolTip(tooltip);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget *placeholder(const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    return box;
}

bool isTextEditor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)) {
            return true;
        }
    }
    return false;
}

QCoro::Task<void> posHold(QPointer<HeldCartsCubit> held)
{
    if (!held) {
        co_return;
    }
    auto holding = held->holdCurrent();
    co_await std::move(holding);
}

QCoro::Task<void> posSetQuantity(QPointer<CartCubit> cart, qint64 id, double quantity, bool isEdit)
{
    if (!cart) {
        co_return;
    }
    auto updating = cart->updateItemQuantity(id, quantity, isEdit);
    co_await std::move(updating);
}

QCoro::Task<void> posClearCart(QPointer<CartCubit> cart)
{
    if (!cart) {
        co_return;
    }
    auto clearing = cart->clearCart();
    co_await std::move(clearing);
}

QCoro::Task<void> posAddCustom(QPointer<CartCubit> cart, CartItemModel line)
{
    if (!cart) {
        co_return;
    }
    auto adding = cart->addToCart(std::move(line));
    co_await std::move(adding);
}

QCoro::Task<void> posSelectCategory(QPointer<InvoiceProductSelectionCubit> selection)
{
    if (!selection) {
        co_return;
    }
    auto selecting = selection->selectCategory(0);
    co_await std::move(selecting);
}

QCoro::Task<void> posRestore(QPointer<HeldCartsCubit> held, QString id)
{
    if (!held) {
        co_return;
    }
    auto restoring = held->restore(std::move(id));
    co_await std::move(restoring);
}

QCoro::Task<void> posRemoveHeld(QPointer<HeldCartsCubit> held, QString id)
{
    if (!held) {
        co_return;
    }
    auto removing = held->remove(std::move(id));
    co_await std::move(removing);
}

QCoro::Task<void> posAddCustomer(std::shared_ptr<InvoiceCreationCubit> form, NewCustomerFields fields)
{
    auto adding = form->addNewCustomer(fields.address.value_or(QString()), fields.name, fields.phone);
    co_await std::move(adding);
}

QCoro::Task<void> posAddSupplier(std::shared_ptr<InvoiceCreationCubit> form, NewSupplierFields fields)
{
    auto adding = form->addNewSupplier(fields.address.value_or(QString()),
        fields.companyName.value_or(QString()), fields.name, fields.phone);
    co_await std::move(adding);
}

// The change-customer question; true only for "clear_cart".
QCoro::Task<bool> posAskToClear(QPointer<QWidget> anchor)
{
    if (!anchor) {
        co_return false;
    }
    auto asking = awaitModal<bool>([anchor](std::function<void(std::optional<bool>)> onResult) {
        auto answer = std::make_shared<bool>(false);
        KorvoModal *modal = showKorvoConfirm(
            anchor, l10n::text(u"change_customer"), l10n::text(u"change_customer_clears_cart"),
            l10n::text(u"clear_cart"), l10n::text(u"cancel"), [answer](bool yes) { *answer = yes; }, true);
        QObject::connect(modal, &KorvoModal::finished, modal,
            [answer, onResult](std::optional<int>) { onResult(*answer); });
        return modal;
    });
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
}

QCoro::Task<void> posSearch(QPointer<InvoiceProductSelectionCubit> selection, QString text)
{
    if (!selection) {
        co_return;
    }
    auto searching = selection->searchProducts(std::move(text));
    co_await std::move(searching);
}

QCoro::Task<void> posSetCustomer(std::shared_ptr<InvoiceCreationCubit> form, qint64 customerId)
{
    auto setting = form->setCustomer(customerId);
    co_await std::move(setting);
}

QCoro::Task<bool> posConfirmChange(QPointer<DesktopInvoiceManagementLayout> screen, qint64 customerId)
{
    if (!screen) {
        co_return false;
    }
    auto asking = screen->confirmCustomerChange(customerId);
    co_return co_await std::move(asking);
}

} // namespace desktop_pos_layout_cpp
} // namespace

DesktopPosEnvironment DesktopPosEnvironment::fromRegistry()
{
    di::ServiceRegistry &registry = di::sl();
    DesktopPosEnvironment env;
    env.keys = registry.isRegistered<KeyDispatcher>() ? &registry.get<KeyDispatcher>() : nullptr;
    env.router = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    env.settings = registry.isRegistered<printing::InvoiceSettingsService>()
        ? &registry.get<printing::InvoiceSettingsService>()
        : nullptr;
    env.heldCarts
        = registry.isRegistered<HeldCartRepository>() ? &registry.get<HeldCartRepository>() : nullptr;
    env.has = [&registry](const QString &code) {
        return registry.isRegistered<PermissionService>() && registry.get<PermissionService>().has(code);
    };
    env.lastPriceApplies = [&registry](const QString &type) {
        return registry.isRegistered<CustomerLastPriceLookup>()
            && registry.get<CustomerLastPriceLookup>().appliesTo(type);
    };
    env.rules.has = env.has;
    env.rules.routeRegistered = [&registry](const QString &name) {
        if (!registry.isRegistered<router::AppRouter>()) {
            return false;
        }
        const router::RouteList &routes = registry.get<router::AppRouter>().routes();
        return std::any_of(
            routes.begin(), routes.end(), [&name](const router::GoRoute &r) { return r.name == name; });
    };
    return env;
}

DesktopInvoiceManagementLayout::DesktopInvoiceManagementLayout(
    DesktopPosInputs inputs, DesktopPosHolders holders, DesktopPosEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_env(std::move(environment))
{
    using namespace desktop_pos_layout_cpp;
    setObjectName(QStringLiteral("desktopInvoiceManagement"));
    m_state.inputs = std::move(inputs);
    if (!m_env.now) {
        m_env.now = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    m_quickActions = pos_quick_action::allowedFor(m_state.inputs.invoiceType, m_env.rules);
    if (m_env.heldCarts && heldCartsAvailable()) {
        m_heldCarts = new HeldCartsCubit(*m_env.heldCarts, m_state.inputs.invoiceType, this);
    }
    TourScreen::attach(this, QStringLiteral("invoice_pos"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = buildAppBar();
    column->addWidget(m_appBar);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("posBody"));
    m_bodyStack = new QStackedLayout(m_body);
    // Nothing shows until the product action setting is read.
    m_bodyStack->addWidget(placeholder(QStringLiteral("posPending")));
    column->addWidget(m_body, 1);

    // The form's customer is the selection's, so last prices and the customer-first rule follow
    // the party selector.
    connect(m_holders.form.get(), &InvoiceCreationCubit::stateChanged, this,
        [this](const InvoiceCreationState &state) {
            m_holders.selection->setCustomerId(
                state.isLoaded() ? state.loaded->selectedCustomerId : std::optional<qint64>());
        });
    connect(m_holders.selection.get(), &InvoiceProductSelectionCubit::stateChanged, this,
        [this](const ProductSelectionState &state) {
            using Kind = ProductSelectionState::Kind;
            if (state.kind == Kind::AddToCartRejected) {
                showErrorMessage(state.message);
            } else if (state.kind == Kind::ProductAlreadyInCart) {
                showWarningMessage(l10n::textNamed(QStringLiteral("product_already_in_cart"),
                    { { QStringLiteral("name"), state.productName } }));
            }
            // The search-only layout has no category filter: one remembered elsewhere is dropped.
            if (m_state.searchOnly() && state.kind == Kind::Loaded
                && state.loaded.selectedCategoryId.value_or(0) != 0) {
                clearCategoryFilter();
            }
        });
    connect(m_holders.cart.get(), &CartCubit::stateChanged, this,
        &DesktopInvoiceManagementLayout::renderCartSummary);
    renderCartSummary(m_holders.cart->state());

    // Wedge scanners first, then Enter and the shortcuts: a scanner's Enter is known as such
    // before the screen decides whether it saves.
    readQuickSale();
    m_scans = pos_scan_wiring::make(this, scanInputs(),
        [self = QPointer<DesktopInvoiceManagementLayout>(this)] { return self && self->isRouteCurrent(); });
    connect(this, &DesktopInvoiceManagementLayout::savingChanged, m_scans.get(),
        [scans = m_scans.get()](bool saving) { scans->setSaving(saving); });
    connect(this, &DesktopInvoiceManagementLayout::addNewProductRequested, m_scans.get(),
        [this] { desktop_pos_layout_cpp::runPos(m_scans->addNewProduct()); });
    if (m_env.keys) {
        QPointer<DesktopInvoiceManagementLayout> self(this);
        m_keyRegistration
            = m_env.keys->add([self](const KeyEvent &event) { return self && self->handleKey(event); });
    }
    readSettings();
}

DesktopInvoiceManagementLayout::~DesktopInvoiceManagementLayout()
{
    m_keyRegistration.reset();
    if (m_scans) {
        m_scans->detach();
    }
    m_scans.reset();
    if (m_heldCarts) {
        m_heldCarts->close();
    }
}

QColor DesktopInvoiceManagementLayout::typeColor() const
{
    return QColor(pos_type::colorHex(m_state.inputs.invoiceType));
}

QWidget *DesktopInvoiceManagementLayout::barcodeField() const
{
    return m_barcode;
}

QWidget *DesktopInvoiceManagementLayout::searchField() const
{
    return m_search;
}

std::chrono::milliseconds DesktopInvoiceManagementLayout::now() const
{
    return m_env.now();
}

// ---- settings and layouts

void DesktopInvoiceManagementLayout::readQuickSale()
{
    // Unreadable settings count as off.
    const bool quickSale = m_env.settings && m_env.settings->getQuickSaleEnabled();
    const bool directTap = quickSale && m_env.settings->getQuickSaleDirectTap();
    m_state.directTap = directTap && pos_type::allowsDirectTap(m_state.inputs.invoiceType)
        && m_state.mode() != DesktopPosMode::edit;
}

void DesktopInvoiceManagementLayout::readSettings()
{
    // An unreadable setting counts as its default: the grid.
    const QString action = m_env.settings ? m_env.settings->getProductAction() : QStringLiteral("show_all");
    chooseLayout(!action.isEmpty() && action != QStringLiteral("show_all"));
}

PosScanInputs DesktopInvoiceManagementLayout::scanInputs()
{
    using namespace desktop_pos_layout_cpp;
    QPointer<DesktopInvoiceManagementLayout> self(this);
    QPointer<InvoiceProductSelectionCubit> selection(m_holders.selection.get());
    std::shared_ptr<InvoiceCreationCubit> form = m_holders.form;
    PosScanInputs in;
    in.invoiceType = invoice_type::value(m_state.inputs.invoiceType);
    in.picker = m_holders.selection.get();
    in.dispatcher = m_env.keys;
    in.nowMs = [self] { return self ? qint64(self->now().count()) : qint64(0); };
    in.searchProducts = [selection](const QString &text) {
        if (selection) {
            runPos(posSearch(selection, text));
        }
    };
    in.selectedWarehouse
        = [selection] { return selection ? selection->invoiceWarehouseId() : std::optional<qint64>(); };
    in.requiresCustomerFirst = [selection] { return selection && selection->requiresCustomerFirst(); };
    in.canAddProduct = canAddProduct() && bool(pos_scan_wiring::addProductFlow(m_env.router));
    in.directTap = m_state.directTap;
    in.screen.chosenCustomer = [form] {
        return form->state().isLoaded() ? form->state().loaded->selectedCustomerId : std::optional<qint64>();
    };
    in.screen.ensureCustomerForSale = [self] { return self && self->ensureCustomerForSale(); };
    in.screen.showQuantityDialog = [self](const db::Product &product, std::optional<qint64> unitId,
                                       std::optional<db::ProductVariation> variation, bool fromScan) {
        if (self) {
            self->showQuantityDialogForProduct(
                product, fromScan, unitId, variation ? std::optional<qint64>(variation->id) : std::nullopt);
        }
    };
    in.screen.confirmCustomerChange
        = [self](qint64 customerId) { return posConfirmChange(self, customerId); };
    in.screen.setCustomer = [form](qint64 customerId) { return posSetCustomer(form, customerId); };
    in.screen.showError = [self](const QString &text, std::optional<PosMessageAction> action) {
        if (self) {
            self->showErrorMessage(
                text, action ? action->label : QString(), action ? action->run : std::function<void()>());
        }
    };
    in.screen.showSuccess = [self](const QString &text) {
        if (self) {
            self->showSuccessMessage(text);
        }
    };
    in.screen.openAddProduct = pos_scan_wiring::addProductFlow(m_env.router);
    return in;
}

void DesktopInvoiceManagementLayout::showQuantityDialogForProduct(const db::Product &product, bool fromScan,
    std::optional<qint64> preSelectedUnitId, std::optional<qint64> preSelectedVariationId)
{
    if (!ensureCustomerForSale()) {
        return;
    }
    di::ServiceRegistry &registry = di::sl();
    if (!registry.isRegistered<db::AppDatabase>()) {
        return;
    }
    QuantityDialogArgs args;
    args.product = product;
    args.invoiceType = invoice_type::value(m_state.inputs.invoiceType);
    args.preSelectedUnitId = preSelectedUnitId;
    args.preSelectedVariationId = preSelectedVariationId;
    args.fromScan = fromScan;
    // 0 leaves the warehouse to the invoice services' fallback.
    args.warehouseId = invoiceWarehouseFor(product).value_or(0);
    args.customerId = m_holders.selection->customerId();
    showQuantityDialog(
        this, *m_holders.selection, std::move(args), registry.get<db::AppDatabase>(), registry);
}

QHash<QString, QString> DesktopInvoiceManagementLayout::keyLabels()
{
    return { { QStringLiteral("barcode"), pos_shortcut::keys(PosShortcut::barcode) },
        { QStringLiteral("search"), pos_shortcut::keys(PosShortcut::search) },
        { QStringLiteral("customAmount"), pos_shortcut::keys(PosShortcut::customAmount) },
        { QStringLiteral("newProduct"), pos_shortcut::keys(PosShortcut::newProduct) } };
}

void DesktopInvoiceManagementLayout::chooseLayout(bool searchOnly)
{
    m_state.layout = searchOnly ? DesktopPosLayout::searchOnly : DesktopPosLayout::grid;
    QWidget *body = searchOnly ? buildSearchOnlyBody() : buildGridBody();
    m_bodyStack->addWidget(body);
    m_bodyStack->setCurrentWidget(body);
    if (searchOnly) {
        clearCategoryFilter();
    }
    Q_EMIT layoutChosen(m_state.layout);
}

QWidget *DesktopInvoiceManagementLayout::buildGridBody()
{
    using namespace desktop_pos_layout_cpp;
    PosProductPanel::Options options;
    options.invoiceType = invoice_type::value(m_state.inputs.invoiceType);
    options.keyLabels = keyLabels();
    options.settings = m_env.settings;
    auto *products = new PosProductPanel(*m_holders.selection, *m_scans, options);
    products->setObjectName(QStringLiteral("posProductPane"));
    connect(products, &PosProductPanel::customAmountRequested, this,
        &DesktopInvoiceManagementLayout::addCustomAmount);
    setFocusTargets(products->barcodeField()->lineEdit(), products->searchField()->lineEdit(), m_discount);
    auto *end = placeholder(QStringLiteral("posCheckoutPane"));
    PreferenceStore *store
        = di::sl().isRegistered<PreferenceStore>() ? &di::sl().get<PreferenceStore>() : nullptr;
    if (!store) {
        auto *split = new QWidget;
        auto *row = new QHBoxLayout(split);
        row->addWidget(products, 6);
        row->addWidget(end, 4);
        split->setObjectName(QStringLiteral("posGridBody"));
        return split;
    }
    auto *split
        = new ResizableSplitView(QStringLiteral("pos_desktop"), products, end, 0.6, 0.35, 0.78, store);
    split->setObjectName(QStringLiteral("posGridBody"));
    return split;
}

QWidget *DesktopInvoiceManagementLayout::buildSearchOnlyBody()
{
    using namespace desktop_pos_layout_cpp;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("posSearchOnlyBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    PosSearchOnlyHeader::Options options;
    options.invoiceType = invoice_type::value(m_state.inputs.invoiceType);
    options.keyLabels = keyLabels();
    auto *header = new PosSearchOnlyHeader(*m_holders.selection, *m_scans, options);
    header->setObjectName(QStringLiteral("posSearchHeader"));
    connect(header, &PosSearchOnlyHeader::customAmountRequested, this,
        &DesktopInvoiceManagementLayout::addCustomAmount);
    connect(header, &PosSearchOnlyHeader::searchResultsOpenChanged, this,
        &DesktopInvoiceManagementLayout::setSearchResultsOpen);
    setFocusTargets(header->barcodeField()->lineEdit(), header->searchField()->lineEdit(), m_discount);
    column->addWidget(header);
    column->addWidget(placeholder(QStringLiteral("posCartTable")), 1);
    column->addWidget(placeholder(QStringLiteral("posCheckoutBar")));
    return body;
}

// ---- top bar

QWidget *DesktopInvoiceManagementLayout::buildAppBar()
{
    using namespace desktop_pos_layout_cpp;
    const InvoiceTypeModel type = m_state.inputs.invoiceType;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("posAppBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, KorvoColors::surface());
    bar->setPalette(palette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 0, 8);
    row->setSpacing(10);

    auto *back = new TintedIconButton(KorvoIcon::arrowBack, QColor::fromRgba(KorvoColors::brand), 36);
    back->setPlain(true);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(l10n::text(u"back"));
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_env.router && m_env.router->canPop()) {
            m_env.router->pop();
        } else {
            Q_EMIT closeRequested();
        }
    });
    row->addWidget(back);

    auto *typeIcon = new TintedIconButton(type == InvoiceTypeModel::Purchase ? KorvoIcon::inventory
            : type == InvoiceTypeModel::Offer                                ? KorvoIcon::document
            : type == InvoiceTypeModel::Sale                                 ? KorvoIcon::storefront
                                                                             : KorvoIcon::assignmentReturn,
        typeColor(), 36);
    typeIcon->setObjectName(QStringLiteral("typeIcon"));
    typeIcon->setFocusPolicy(Qt::NoFocus);
    typeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(typeIcon);
    auto *title = new KorvoLabel(
        l10n::text(pos_type::titleKey(type)), [] { return KorvoText::h3().withSize(18).withWeight(700); });
    title->setObjectName(QStringLiteral("pageTitle"));
    row->addWidget(title);

    m_quickBar
        = new PosQuickActionsBar(type, m_quickActions, [this](PosQuickAction a) { runQuickAction(a); });
    row->addWidget(m_quickBar, 1);

    if (heldCartsAvailable()) {
        auto *held = barButton(KorvoIcon::pauseCircle,
            pos_shortcut::withKeyHint(l10n::text(u"held_carts_title"), PosShortcut::heldCarts),
            QStringLiteral("heldCartsButton"));
        connect(held, &QAbstractButton::clicked, this, &DesktopInvoiceManagementLayout::openHeldCarts);
        m_heldBadge = new KorvoLabel(
            QString(), [] { return KorvoText::caption().withWeight(700).withColor(QColor(Qt::white)); });
        m_heldBadge->setObjectName(QStringLiteral("heldCartsBadge"));
        m_heldBadge->setParent(held);
        m_heldBadge->setAutoFillBackground(true);
        QPalette badgePalette = m_heldBadge->palette();
        badgePalette.setColor(QPalette::Window, QColor::fromRgba(KorvoColors::danger));
        m_heldBadge->setPalette(badgePalette);
        m_heldBadge->setAlignment(Qt::AlignCenter);
        m_heldBadge->setGeometry(22, 0, 16, 16);
        m_heldBadge->hide();
        if (m_heldCarts) {
            const auto follow = [this](const std::vector<HeldCartSummary> &carts) {
                m_heldBadge->setText(QString::number(carts.size()));
                m_heldBadge->setVisible(!carts.empty());
            };
            connect(m_heldCarts, &HeldCartsCubit::stateChanged, this, follow);
            follow(m_heldCarts->state());
        }
        m_heldButton = held;
        row->addWidget(held);
    }
    auto *calculator = barButton(KorvoIcon::calculate,
        pos_shortcut::withKeyHint(l10n::text(u"calculator"), PosShortcut::calculator),
        QStringLiteral("calculatorButton"));
    connect(calculator, &QAbstractButton::clicked, this, &DesktopInvoiceManagementLayout::openCalculator);
    row->addWidget(calculator);
    auto *keyboard = barButton(KorvoIcon::tune,
        pos_shortcut::withKeyHint(l10n::text(u"pos_shortcuts_title"), PosShortcut::help),
        QStringLiteral("shortcutsButton"));
    connect(keyboard, &QAbstractButton::clicked, this, &DesktopInvoiceManagementLayout::showShortcuts);
    row->addWidget(keyboard);
    if (canOpenDrawer()) {
        auto *drawer = barButton(KorvoIcon::money,
            pos_shortcut::withKeyHint(l10n::text(u"cash_drawer_open"), PosShortcut::openDrawer),
            QStringLiteral("drawerButton"));
        connect(drawer, &QAbstractButton::clicked, this, &DesktopInvoiceManagementLayout::openDrawer);
        m_drawerButton = drawer;
        row->addWidget(drawer);
    }
    auto *help = barButton(KorvoIcon::help, l10n::text(u"help"), QStringLiteral("helpButton"));
    TourAnchor::attach(help, QStringLiteral("help.button"));
    row->addWidget(help);
    row->addSpacing(8);

    // The cart summary: the line count in the type's colour, and the clear button.
    m_cartSummary = new QWidget;
    m_cartSummary->setObjectName(QStringLiteral("cartSummary"));
    auto *summary = new QHBoxLayout(m_cartSummary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(6);
    const QColor tone = typeColor();
    m_cartCount
        = new KorvoLabel(QString(), [tone] { return KorvoText::label().withWeight(700).withColor(tone); });
    m_cartCount->setObjectName(QStringLiteral("cartCount"));
    summary->addWidget(m_cartCount);
    auto *clear = new TintedIconButton(KorvoIcon::deleteOutline, QColor::fromRgba(KorvoColors::danger), 32);
    clear->setObjectName(QStringLiteral("clearCartButton"));
    clear->setToolTip(pos_shortcut::withKeyHint(l10n::text(u"clear_cart"), PosShortcut::clearCart));
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QAbstractButton::clicked, this, &DesktopInvoiceManagementLayout::showClearCartDialog);
    summary->addWidget(clear);
    row->addWidget(m_cartSummary);
    row->addSpacing(16);
    return bar;
}

void DesktopInvoiceManagementLayout::renderCartSummary(const CartState &state)
{
    // Notices (a line added, updated or removed) come between; the lines are the last loaded ones.
    if (state.kind == CartState::Kind::Loaded) {
        m_cartShown = state;
    } else if (state.kind == CartState::Kind::Cleared || state.kind == CartState::Kind::Loading) {
        m_cartShown = state;
    }
    if (m_lastNudge && state.kind == CartState::Kind::Loaded) {
        const auto it = std::find_if(state.loaded.items.begin(), state.loaded.items.end(),
            [this](const CartItemModel &line) { return line.id == m_lastNudge->first; });
        // Caught up (or gone): later quantities are read from the cart again.
        if (it == state.loaded.items.end() || std::abs(it->quantity - m_lastNudge->second) < 1e-9) {
            m_lastNudge.reset();
        }
    }
    if (state.kind != CartState::Kind::Loaded) {
        // Notices in between say nothing of the lines; a clear empties the summary.
        if (state.kind == CartState::Kind::Cleared || state.kind == CartState::Kind::Loading) {
            m_cartSummary->hide();
        }
        return;
    }
    const int lines = int(state.loaded.items.size());
    m_cartCount->setText(QString::number(lines) + QLatin1Char(' ') + l10n::text(u"items"));
    m_cartSummary->setVisible(lines > 0);
}

// ---- rules

bool DesktopInvoiceManagementLayout::heldCartsAvailable() const
{
    return pos_mode::heldCartsAvailable(m_state.mode());
}

bool DesktopInvoiceManagementLayout::canOpenDrawer() const
{
    return pos_type::usesDrawer(m_state.inputs.invoiceType) && m_env.has
        && m_env.has(QStringLiteral("invoices.open_drawer"));
}

bool DesktopInvoiceManagementLayout::canAddProduct() const
{
    return pos_type::mayAddProduct(m_state.inputs.invoiceType) && m_env.has
        && m_env.has(QStringLiteral("products.add"));
}

bool DesktopInvoiceManagementLayout::cartHasLines() const
{
    const CartState &state = m_cartShown;
    return state.kind == CartState::Kind::Loaded && !state.loaded.items.empty();
}

bool DesktopInvoiceManagementLayout::ensureCustomerForSale()
{
    const InvoiceCreationState &form = m_holders.form->state();
    m_holders.selection->setCustomerId(form.isLoaded() ? form.loaded->selectedCustomerId : std::nullopt);
    if (m_state.inputs.invoiceType == InvoiceTypeModel::Sale
        && m_holders.selection->requiresCustomerFirst()) {
        showErrorMessage(l10n::text(u"choose_customer_first"));
        if (m_openParty) {
            m_openParty();
        }
        return false;
    }
    return true;
}

QCoro::Task<bool> DesktopInvoiceManagementLayout::confirmCustomerChange(std::optional<qint64> customerId)
{
    const bool applies
        = m_env.lastPriceApplies && m_env.lastPriceApplies(invoice_type::value(m_state.inputs.invoiceType));
    const InvoiceCreationState &form = m_holders.form->state();
    const std::optional<qint64> current = form.isLoaded() ? form.loaded->selectedCustomerId : std::nullopt;
    // Walk-in counts as another customer too.
    if (!applies || customerId == current || !cartHasLines()) {
        co_return true;
    }
    QPointer<DesktopInvoiceManagementLayout> self(this);
    auto asking = desktop_pos_layout_cpp::posAskToClear(self.data());
    const bool clear = co_await std::move(asking);
    if (!clear || !self) {
        co_return false;
    }
    auto clearing = desktop_pos_layout_cpp::posClearCart(QPointer<CartCubit>(m_holders.cart.get()));
    co_await std::move(clearing);
    co_return bool(self);
}

std::optional<qint64> DesktopInvoiceManagementLayout::invoiceWarehouseFor(const db::Product &product) const
{
    if (const std::optional<qint64> chosen = m_holders.selection->invoiceWarehouseId()) {
        return chosen;
    }
    if (product.warehouseId && *product.warehouseId > 0) {
        return product.warehouseId;
    }
    return std::nullopt;
}

void DesktopInvoiceManagementLayout::showErrorMessage(
    const QString &text, const QString &actionLabel, std::function<void()> action)
{
    if (!actionLabel.isEmpty()) {
        // Stays until pressed or closed.
        KorvoSnackbar::show(this, text, KorvoSnackbarKind::error, 0, actionLabel, std::move(action));
        return;
    }
    KorvoSnackbar::show(this, text, KorvoSnackbarKind::error, 3000);
}

void DesktopInvoiceManagementLayout::showSuccessMessage(const QString &text)
{
    KorvoSnackbar::show(this, text, KorvoSnackbarKind::brand, 2000);
}

void DesktopInvoiceManagementLayout::showWarningMessage(const QString &text)
{
    KorvoSnackbar::show(this, text, KorvoSnackbarKind::warning, 2000);
}

void DesktopInvoiceManagementLayout::addCustomAmount()
{
    if (!pos_type::allowsCustomAmount(m_state.inputs.invoiceType) || !ensureCustomerForSale()) {
        return;
    }
    QPointer<CartCubit> cart(m_holders.cart.get());
    const InvoiceTypeModel type = m_state.inputs.invoiceType;
    CustomAmountDialog::show(this, [cart, type](double amount, std::optional<QString> name) {
        desktop_pos_layout_cpp::runPos(
            desktop_pos_layout_cpp::posAddCustom(cart, CartItemModel::custom(type, name, amount)));
    });
}

void DesktopInvoiceManagementLayout::showClearCartDialog()
{
    if (!cartHasLines()) {
        return;
    }
    QPointer<CartCubit> cart(m_holders.cart.get());
    showKorvoConfirm(
        this, l10n::text(u"clear_cart"), l10n::text(u"clear_cart_confirmation"), l10n::text(u"clear"),
        l10n::text(u"cancel"),
        [cart](bool yes) {
            if (yes) {
                desktop_pos_layout_cpp::runPos(desktop_pos_layout_cpp::posClearCart(cart));
            }
        },
        true);
}

void DesktopInvoiceManagementLayout::clearCategoryFilter()
{
    const ProductSelectionState &state = m_holders.selection->state();
    if (state.isLoaded() && state.loaded.selectedCategoryId.value_or(0) != 0) {
        desktop_pos_layout_cpp::runPos(desktop_pos_layout_cpp::posSelectCategory(
            QPointer<InvoiceProductSelectionCubit>(m_holders.selection.get())));
    }
}

std::set<PosShortcut> DesktopInvoiceManagementLayout::hiddenShortcuts() const
{
    std::set<PosShortcut> hidden;
    if (!heldCartsAvailable()) {
        hidden.insert(PosShortcut::holdCart);
        hidden.insert(PosShortcut::heldCarts);
    }
    if (!pos_type::allowsCustomAmount(m_state.inputs.invoiceType)) {
        hidden.insert(PosShortcut::customAmount);
    }
    if (!canAddProduct()) {
        hidden.insert(PosShortcut::newProduct);
    }
    if (!canOpenDrawer()) {
        hidden.insert(PosShortcut::openDrawer);
    }
    if (!m_holders.form->canSplit()) {
        hidden.insert(PosShortcut::splitPayment);
    }
    return hidden;
}

void DesktopInvoiceManagementLayout::showShortcuts()
{
    showPosShortcutsDialog(this, hiddenShortcuts(), m_env.settings);
}

// ---- keys

void DesktopInvoiceManagementLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The route that shows the screen; shortcuts act only while it is the current one.
    if (!m_routeTaken && m_env.router && !m_env.router->history().empty()) {
        m_route = m_env.router->history().back();
        m_routeTaken = true;
    }
    if (m_barcode && !QApplication::focusWidget()) {
        m_barcode->setFocus();
    }
}

bool DesktopInvoiceManagementLayout::isRouteCurrent() const
{
    if (!isVisible() || !isUncovered(this)) {
        return false;
    }
    if (!m_env.router) {
        return true;
    }
    const std::shared_ptr<router::NavigatorRoute> route = m_route.lock();
    return route && route->isCurrent();
}

PosKeyScene DesktopInvoiceManagementLayout::keyScene() const
{
    PosKeyScene scene;
    scene.current = isRouteCurrent();
    scene.cartEditing = m_state.cartEditing;
    scene.searchResultsOpen = m_state.searchResultsOpen;
    scene.hidCollecting = m_state.hidCollecting || (m_scans && m_scans->isCollecting());
    std::optional<std::chrono::milliseconds> last = m_lastScanAt;
    if (m_scans && m_scans->lastHidScanAt()) {
        const std::chrono::milliseconds wedge(*m_scans->lastHidScanAt());
        last = last ? std::max(*last, wedge) : wedge;
    }
    if (last) {
        scene.sinceLastScan = now() - *last;
    }
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        scene.focus = PosFocus::none;
    } else if (m_barcode && focus == m_barcode) {
        scene.focus = m_barcode->text().isEmpty() ? PosFocus::barcodeEmpty : PosFocus::barcodeWithText;
    } else {
        scene.focus = desktop_pos_layout_cpp::isTextEditor(focus) ? PosFocus::textEditor : PosFocus::other;
    }
    return scene;
}

bool DesktopInvoiceManagementLayout::handleKey(const KeyEvent &event)
{
    const PosKeyDecision decision
        = pos_keys::decide(event, keyScene(), [this](PosShortcut s) { return shortcutRuns(s); });
    switch (decision.kind) {
    case PosKeyDecision::Kind::pass:
        return false;
    case PosKeyDecision::Kind::save:
        requestSave(false);
        return false;
    case PosKeyDecision::Kind::run:
        return runShortcut(*decision.shortcut);
    }
    return false;
}

bool DesktopInvoiceManagementLayout::shortcutRuns(PosShortcut shortcut) const
{
    switch (shortcut) {
    case PosShortcut::create:
        return false;
    case PosShortcut::createAndPrint:
        return !m_state.cartEditing;
    case PosShortcut::customAmount:
        return pos_type::allowsCustomAmount(m_state.inputs.invoiceType);
    case PosShortcut::newProduct:
        return canAddProduct();
    case PosShortcut::holdCart:
        return heldCartsAvailable() && m_heldCarts && cartHasLines();
    case PosShortcut::heldCarts:
        return heldCartsAvailable() && m_heldCarts;
    case PosShortcut::openDrawer:
        return canOpenDrawer();
    case PosShortcut::loyalty:
        // No loyalty row on this screen yet.
        return false;
    default:
        return true;
    }
}

bool DesktopInvoiceManagementLayout::runShortcut(PosShortcut shortcut)
{
    switch (shortcut) {
    case PosShortcut::create:
        return false;
    case PosShortcut::createAndPrint:
        requestSave(true);
        break;
    case PosShortcut::barcode:
        if (m_barcode) {
            m_barcode->setFocus(Qt::ShortcutFocusReason);
        }
        break;
    case PosShortcut::search:
        if (m_search) {
            m_search->setFocus(Qt::ShortcutFocusReason);
        }
        break;
    case PosShortcut::party:
        if (m_openParty) {
            m_openParty();
        }
        break;
    case PosShortcut::payCash:
        m_holders.form->setPaymentMethod(InvoicePaymentMethod::Cash);
        break;
    case PosShortcut::payDeferred:
        m_holders.form->setPaymentMethod(InvoicePaymentMethod::Deferred);
        break;
    case PosShortcut::payCard:
        m_holders.form->setPaymentMethod(InvoicePaymentMethod::Card);
        break;
    case PosShortcut::payBank:
        m_holders.form->setPaymentMethod(InvoicePaymentMethod::Bank);
        break;
    case PosShortcut::discount:
        focusDiscount();
        break;
    case PosShortcut::customAmount:
        addCustomAmount();
        break;
    case PosShortcut::newProduct:
        Q_EMIT addNewProductRequested();
        break;
    case PosShortcut::holdCart:
        holdCurrentCart();
        break;
    case PosShortcut::heldCarts:
        openHeldCarts();
        break;
    case PosShortcut::increaseLast:
        nudgeLastItem(1);
        break;
    case PosShortcut::decreaseLast:
        nudgeLastItem(-1);
        break;
    case PosShortcut::clearCart:
        showClearCartDialog();
        break;
    case PosShortcut::openDrawer:
        openDrawer();
        break;
    case PosShortcut::calculator:
        openCalculator();
        break;
    case PosShortcut::splitPayment:
        m_holders.form->toggleSplitMode();
        break;
    case PosShortcut::loyalty:
        return false;
    case PosShortcut::help:
        showShortcuts();
        break;
    }
    return true;
}

void DesktopInvoiceManagementLayout::nudgeLastItem(int step)
{
    // Presses faster than the cart's write queue up, so none is lost.
    m_pendingNudge += step;
    if (!m_nudging) {
        desktop_pos_layout_cpp::runPos(runNudges());
    }
}

QCoro::Task<void> DesktopInvoiceManagementLayout::runNudges()
{
    QPointer<DesktopInvoiceManagementLayout> self(this);
    QPointer<CartCubit> cart(m_holders.cart.get());
    m_nudging = true;
    while (self && cart && m_pendingNudge != 0) {
        const int step = m_pendingNudge > 0 ? 1 : -1;
        m_pendingNudge -= step;
        const CartState &state = m_cartShown;
        if (state.kind != CartState::Kind::Loaded || state.loaded.items.empty()) {
            break;
        }
        // The line added last, shown at the top of the newest-first cart.
        const CartItemModel &newest = state.loaded.items.back();
        if (!newest.id || !newest.product) {
            break;
        }
        // A nudge the cart has not shown yet counts: presses are never lost to a slow refresh.
        const double base
            = m_lastNudge && m_lastNudge->first == *newest.id ? m_lastNudge->second : newest.quantity;
        m_lastNudge = std::make_pair(*newest.id, base + step);
        auto updating
            = desktop_pos_layout_cpp::posSetQuantity(cart, *newest.id, base + step, m_state.inputs.isEdit);
        co_await std::move(updating);
        if (base + step <= 0) {
            m_lastNudge.reset();
        }
    }
    if (self) {
        m_nudging = false;
        m_pendingNudge = 0;
    }
}

void DesktopInvoiceManagementLayout::focusDiscount()
{
    if (!m_discount) {
        return;
    }
    m_discount->setFocus(Qt::ShortcutFocusReason);
    // The next keystrokes replace the whole discount.
    m_discount->selectAll();
}

void DesktopInvoiceManagementLayout::setSearchResultsOpen(bool open)
{
    m_state.searchResultsOpen = open;
}

void DesktopInvoiceManagementLayout::setCartEditing(bool editing)
{
    m_state.cartEditing = editing;
}

void DesktopInvoiceManagementLayout::setAddingProduct(bool adding)
{
    m_state.addingProduct = adding;
}

void DesktopInvoiceManagementLayout::noteWedgeCollecting(bool collecting)
{
    m_state.hidCollecting = collecting;
}

void DesktopInvoiceManagementLayout::noteWedgeReading()
{
    m_lastScanAt = now();
}

void DesktopInvoiceManagementLayout::setFocusTargets(QLineEdit *barcode, QWidget *search, QLineEdit *discount)
{
    m_barcode = barcode;
    m_search = search;
    m_discount = discount;
}

void DesktopInvoiceManagementLayout::setPartyOpener(std::function<bool()> open)
{
    m_openParty = std::move(open);
}

// ---- tools and quick actions

void DesktopInvoiceManagementLayout::openCalculator()
{
    showCalculatorDialog(this);
}

void DesktopInvoiceManagementLayout::openDrawer()
{
    if (canOpenDrawer()) {
        Q_EMIT openDrawerRequested();
    }
}

void DesktopInvoiceManagementLayout::openHeldCarts()
{
    if (!m_heldCarts) {
        return;
    }
    QPointer<HeldCartsCubit> held(m_heldCarts);
    HeldCartsPanelActions actions;
    actions.onRestore = [held](const QString &id) {
        desktop_pos_layout_cpp::runPos(desktop_pos_layout_cpp::posRestore(held, id));
    };
    actions.onDelete = [held](const QString &id) {
        desktop_pos_layout_cpp::runPos(desktop_pos_layout_cpp::posRemoveHeld(held, id));
    };
    actions.onHoldCurrent = [this] { holdCurrentCart(); };
    auto *panel = new HeldCartsPanel(cartHasLines(), actions);
    panel->setCarts(m_heldCarts->state());
    connect(m_heldCarts, &HeldCartsCubit::stateChanged, panel, &HeldCartsPanel::setCarts);
    showHeldCartsPanel(this, panel, true);
}

void DesktopInvoiceManagementLayout::holdCurrentCart()
{
    if (!m_heldCarts || !cartHasLines()) {
        return;
    }
    desktop_pos_layout_cpp::runPos(desktop_pos_layout_cpp::posHold(QPointer<HeldCartsCubit>(m_heldCarts)));
}

void DesktopInvoiceManagementLayout::runQuickAction(PosQuickAction action)
{
    if (action == PosQuickAction::product) {
        // The add-product flow ignores a second press itself.
        Q_EMIT addNewProductRequested();
        return;
    }
    if (m_state.quickActionBusy) {
        return;
    }
    const InvoiceTypeModel type = m_state.inputs.invoiceType;
    switch (action) {
    case PosQuickAction::switchInvoice:
        switchInvoice();
        return;
    case PosQuickAction::party: {
        setQuickActionBusy(true);
        std::shared_ptr<InvoiceCreationCubit> form = m_holders.form;
        KorvoModal *modal = pos_type::partyIsCustomer(type)
            ? showDesktopAddCustomerDialog(this,
                [form](NewCustomerFields f) {
                    return desktop_pos_layout_cpp::posAddCustomer(form, std::move(f));
                })
            : showDesktopAddSupplierDialog(this, [form](NewSupplierFields f) {
                  return desktop_pos_layout_cpp::posAddSupplier(form, std::move(f));
              });
        QPointer<DesktopInvoiceManagementLayout> self(this);
        if (!modal) {
            setQuickActionBusy(false);
            return;
        }
        connect(modal, &KorvoModal::finished, this, [self](std::optional<int>) {
            if (self) {
                self->setQuickActionBusy(false);
            }
        });
        return;
    }
    default:
        break;
    }
    const std::optional<QString> route = pos_quick_action::routeName(action);
    if (!route || !m_env.router) {
        return;
    }
    // The page opened over the screen switches scans off until it is closed again.
    setQuickActionBusy(true);
    QVariantMap extra;
    if (action == PosQuickAction::collect) {
        extra = shortcuts::quickActionInfo(shortcuts::QuickAction::collect).target.extra;
    } else if (action == PosQuickAction::paySupplier) {
        extra = shortcuts::quickActionInfo(shortcuts::QuickAction::paySupplier).target.extra;
    }
    QPointer<DesktopInvoiceManagementLayout> self(this);
    QPointer<router::AppRouter> router(m_env.router);
    const std::size_t depth = router->history().size();
    router->pushNamed(*route, {}, {}, extra);
    auto *watch = new QObject(this);
    connect(router, &router::AppRouter::changed, watch, [self, router, depth, watch] {
        if (!self || !router || router->history().size() <= depth) {
            if (self) {
                self->setQuickActionBusy(false);
            }
            watch->deleteLater();
        }
    });
}

void DesktopInvoiceManagementLayout::setQuickActionBusy(bool busy)
{
    m_state.quickActionBusy = busy;
    if (m_scans) {
        m_scans->setQuickActionBusy(busy);
    }
}

void DesktopInvoiceManagementLayout::switchInvoice()
{
    const pos_quick_action::PosSwitch to
        = pos_quick_action::switchFrom(m_state.inputs.invoiceType, m_state.inputs.openedFrom);
    if (!m_env.router) {
        return;
    }
    if (to.goBack) {
        if (m_env.router->canPop()) {
            m_env.router->pop();
        }
        return;
    }
    m_env.router->pushNamed(QStringLiteral("desktopInvoiceManagement"), {}, {}, to.extra);
}

// ---- saving

void DesktopInvoiceManagementLayout::setSaving(bool saving)
{
    if (m_state.saving == saving) {
        return;
    }
    m_state.saving = saving;
    Q_EMIT savingChanged(saving);
}

void DesktopInvoiceManagementLayout::requestSave(bool print)
{
    // One save at a time, from the first press on, before any progress view shows.
    if (m_state.saving) {
        return;
    }
    setSaving(true);
    desktop_pos_layout_cpp::runPos(runSave(print));
}

CheckoutPageInputs DesktopInvoiceManagementLayout::pageInputs() const
{
    CheckoutPageInputs page;
    page.invoiceType = m_state.inputs.invoiceType;
    page.isEdit = m_state.mode() == DesktopPosMode::edit;
    page.invoiceId = m_state.inputs.invoiceId.value_or(QString());
    page.sourceInvoiceId = m_state.inputs.sourceInvoiceId;
    page.quotationId = m_state.inputs.sourceQuotation;
    page.branchOrderId = m_state.inputs.branchOrderId;
    return page;
}

QCoro::Task<void> DesktopInvoiceManagementLayout::runSave(bool print)
{
    QPointer<DesktopInvoiceManagementLayout> self(this);
    CheckoutPrompts prompts = checkoutPrompts(this);
    if (print) {
        // Ctrl+P prints whatever the invoice action setting says.
        prompts.resolveAction
            = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("save_and_print"); };
    }
    const CheckoutSubmissionInputs inputs
        = m_env.submission ? *m_env.submission : CheckoutSubmissionInputs::fromRegistry(di::sl());
    QPointer<CheckoutSubmission> flow
        = new CheckoutSubmission(inputs, pageInputs(), *m_holders.form, *m_holders.cart, prompts, this);
    CheckoutResult result;
    try {
        auto running = flow->submit();
        result = co_await std::move(running);
    } catch (...) {
        result.kind = CheckoutResult::Kind::Failed;
        result.message = l10n::text(u"failed_to_create_and_print_invoice") + QStringLiteral(": ")
            + ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    if (flow) {
        flow->deleteLater();
    }
    if (!self) {
        co_return;
    }
    showResult(result);
    setSaving(false);
}

void DesktopInvoiceManagementLayout::showResult(const CheckoutResult &result)
{
    using Kind = CheckoutResult::Kind;
    switch (result.kind) {
    case Kind::Ignored:
    case Kind::Cancelled:
        return;
    case Kind::Refused:
    case Kind::Failed:
        showErrorMessage(result.message);
        return;
    case Kind::Saved:
        break;
    }
    if (result.printFailed) {
        QPointer<router::AppRouter> router(m_env.router);
        showErrorMessage(result.message, l10n::text(u"printer_settings"), [router] {
            if (router) {
                router->push(QStringLiteral("/printer-settings"));
            }
        });
    } else if (result.warning) {
        showWarningMessage(result.message);
    } else {
        showSuccessMessage(result.message);
    }
    leaveAfterSave();
}

void DesktopInvoiceManagementLayout::leaveAfterSave()
{
    const DesktopPosMode mode = m_state.mode();
    if (mode == DesktopPosMode::edit || mode == DesktopPosMode::quotationConversion
        || mode == DesktopPosMode::branchOrder) {
        // Nothing may save over the edited invoice or convert the quotation again.
        if (m_env.router && m_env.router->canPop()) {
            m_env.router->pop();
        } else {
            Q_EMIT closeRequested();
        }
        return;
    }
    // A new document: no number is used twice.
    m_holders.form->setDiscount(QString());
    m_holders.form->setNotes(QString());
    m_holders.form->setSplitMode(false);
    std::shared_ptr<InvoiceCreationCubit> form = m_holders.form;
    const InvoiceTypeModel type = m_state.inputs.invoiceType;
    desktop_pos_layout_cpp::runPos(
        [](std::shared_ptr<InvoiceCreationCubit> f, InvoiceTypeModel t) -> QCoro::Task<void> {
            auto loading = f->loadAllData(QString(), t, false);
            co_await std::move(loading);
        }(form, type));
}

} // namespace korvo
