#include "features/invoices/presentation/pages/invoice_cart_page.h"

#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/data/models/addon_picks.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/desktop_pos_state.h"
#include "features/invoices/presentation/widgets/addons/cart_addons_dialog.h"
#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "features/invoices/presentation/widgets/cart/cart_line_edit_dialog.h"
#include "features/invoices/presentation/widgets/custom_amount/custom_amount_entry.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace korvo {

namespace {
namespace invoice_cart_page_cpp {

// Runs an edit of the page's state holder without a caller waiting; the holder outlives the
// page's widgets while the edit runs.
void start(const std::shared_ptr<CartCubit> &cubit, std::function<QCoro::Task<void>(CartCubit &)> work)
{
    auto run = [](std::shared_ptr<CartCubit> holder,
                   std::function<QCoro::Task<void>(CartCubit &)> job) -> QCoro::Task<void> {
        auto task = job(*holder);
        co_await std::move(task);
    };
    startDetached(run(cubit, std::move(work)), QStringLiteral("InvoiceCartPage"));
}

KorvoButton *iconButton(KorvoIcon icon, const QString &tooltip)
{
    auto *button = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    button->setSquare(true);
    button->setLeadingIcon(icon);
    button->setToolTip(tooltip);
    return button;
}

QWidget *centred(QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *loading(const QString &key)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignHCenter);
    auto *text = new KorvoLabel(l10n::text(key), [] { return KorvoText::caption(); });
    column->addWidget(text, 0, Qt::AlignHCenter);
    return centred(box);
}

} // namespace invoice_cart_page_cpp
} // namespace

QString InvoiceCartPage::titleKey(InvoiceTypeModel type)
{
    return pos_type::titleKey(type);
}

bool InvoiceCartPage::offersCustomAmount(InvoiceTypeModel type)
{
    return pos_type::allowsCustomAmount(type);
}

InvoiceCartPage::InvoiceCartPage(
    InvoiceCartInputs inputs, std::shared_ptr<CartCubit> cubit, router::AppRouter *router, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_cubit(std::move(cubit))
    , m_router(router)
{
    using namespace invoice_cart_page_cpp;
    setObjectName(QStringLiteral("InvoiceCartPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    TourScreen::attach(this, QStringLiteral("invoice_cart"));

    auto *back = iconButton(KorvoIcon::arrowBack, l10n::text(u"back"));
    auto *title = new KorvoLabel(l10n::text(titleKey(m_in.type)), [] { return KorvoText::h2(); });
    m_calculator = iconButton(KorvoIcon::calculate, l10n::text(u"calculator"));
    m_calculator->setObjectName(QStringLiteral("calculator"));
    m_clear = iconButton(KorvoIcon::removeShoppingCart, l10n::text(u"clear_cart"));
    m_clear->setObjectName(QStringLiteral("clearCart"));
    TourAnchor::attach(m_clear, QStringLiteral("inv.cart.clear"));

    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette band = bar->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    bar->setPalette(band);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(back);
    row->addWidget(title, 1);
    row->addWidget(m_calculator);
    if (offersCustomAmount(m_in.type)) {
        m_customAmount = iconButton(KorvoIcon::money, l10n::text(u"custom_amount"));
        m_customAmount->setObjectName(QStringLiteral("customAmount"));
        TourAnchor::attach(m_customAmount, QStringLiteral("inv.cart.custom_amount"));
        row->addWidget(m_customAmount);
        connect(m_customAmount, &QAbstractButton::clicked, this, &InvoiceCartPage::addCustomAmount);
    }
    row->addWidget(m_clear);

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(12, 12, 12, 12);
    m_bodyLayout->setSpacing(10);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_body);

    // The summary: the total, then the way back to the products and on to the checkout.
    m_summary = new QWidget;
    m_summary->setAutoFillBackground(true);
    m_summary->setPalette(band);
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(16, 12, 16, 12);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(new KorvoLabel(l10n::text(u"total"), [] { return KorvoText::h3(); }), 1);
    m_total = new CurrencyText(0);
    m_total->setStyleFn([] { return KorvoText::h2(); });
    TourAnchor::attach(m_total, QStringLiteral("inv.cart.total"));
    totalRow->addWidget(m_total);
    summary->addLayout(totalRow);
    auto *buttons = new QHBoxLayout;
    m_addProducts = new KorvoButton(l10n::text(u"add_products"), KorvoButtonVariant::outline);
    m_addProducts->setLeadingIcon(KorvoIcon::add);
    TourAnchor::attach(m_addProducts, QStringLiteral("inv.cart.add_more"));
    m_continue = new KorvoButton(l10n::text(u"continue"), KorvoButtonVariant::primary);
    m_continue->setLeadingIcon(KorvoIcon::arrowForward);
    TourAnchor::attach(m_continue, QStringLiteral("inv.cart.continue"));
    buttons->addWidget(m_addProducts, 1);
    buttons->addWidget(m_continue, 1);
    summary->addLayout(buttons);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
    column->addWidget(m_summary);

    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_router && m_router->canPop()) {
            m_router->pop();
        } else if (m_router) {
            m_router->go(QStringLiteral("/main"));
        }
    });
    connect(m_calculator, &QAbstractButton::clicked, this, [this] { showCalculatorSheet(this); });
    connect(m_clear, &QAbstractButton::clicked, this, &InvoiceCartPage::askClearCart);
    connect(m_addProducts, &QAbstractButton::clicked, this, &InvoiceCartPage::openProducts);
    connect(m_continue, &QAbstractButton::clicked, this, &InvoiceCartPage::openCheckout);
    connect(m_cubit.get(), &CartCubit::stateChanged, this, &InvoiceCartPage::render);
    render(m_cubit->state());
}

InvoiceCartPage::~InvoiceCartPage() = default;

void InvoiceCartPage::openProducts()
{
    if (m_router) {
        m_router->push(
            QStringLiteral("/invoice-product-selection/") + invoice_type::value(m_in.type).toLower(),
            m_in.extra(false));
    }
}

void InvoiceCartPage::openCheckout()
{
    if (m_router) {
        m_router->pushNamed(QStringLiteral("invoiceCreation"),
            { { QStringLiteral("invoiceType"), invoice_type::value(m_in.type) } }, {}, m_in.extra(true));
    }
}

void InvoiceCartPage::askClearCart()
{
    auto *cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::outline);
    auto *clear = new KorvoButton(l10n::text(u"clear"), KorvoButtonVariant::danger);
    clear->setObjectName(QStringLiteral("confirmClear"));
    auto *text = new KorvoLabel(l10n::text(u"clear_cart_confirmation"), [] { return KorvoText::body(); });
    text->setWrap(true);
    auto *card = new KorvoDialogCard({ .title = l10n::text(u"clear_cart"),
        .icon = KorvoIcon::removeShoppingCart,
        .accentColor = QColor::fromRgba(0xFFE04E4E),
        .body = text,
        .actions = { cancel, clear },
        .maxWidth = 420,
        .showClose = true,
        .scrollable = false });
    KorvoModal *modal = KorvoModal::open(this, card, true);
    connect(card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(std::nullopt); });
    connect(clear, &QAbstractButton::clicked, modal, [this, modal] {
        modal->finish(1);
        invoice_cart_page_cpp::start(m_cubit, [](CartCubit &c) { return c.clearCart(); });
    });
}

void InvoiceCartPage::addCustomAmount()
{
    QPointer<InvoiceCartPage> self(this);
    CustomAmountSheet::show(this, [self](double amount, std::optional<QString> name) {
        if (!self) {
            return;
        }
        const CartItemModel line = CartItemModel::custom(self->m_in.type, name.value_or(QString()), amount);
        invoice_cart_page_cpp::start(self->m_cubit, [line](CartCubit &c) { return c.addToCart(line); });
    });
}

void InvoiceCartPage::clearBody()
{
    m_cards.clear();
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void InvoiceCartPage::render(const CartState &state)
{
    using namespace invoice_cart_page_cpp;
    using Kind = CartState::Kind;
    const bool lines = state.kind == Kind::Loaded && !state.loaded.items.empty();
    m_summary->setVisible(lines);
    if (state.kind == Kind::Loaded) {
        m_total->setAmount(state.loaded.totalAmount);
    }
    // Cards stay while their cart is only renumbered: a card being typed in keeps its text.
    if (lines && m_shownKind == Kind::Loaded && int(m_cards.size()) == int(state.loaded.items.size())) {
        bool same = true;
        for (int i = 0; i < m_cards.size() && same; ++i) {
            same = m_cards[i]->item().id == state.loaded.items[size_t(i)].id;
        }
        if (same) {
            for (int i = 0; i < m_cards.size(); ++i) {
                m_cards[i]->setItem(state.loaded.items[size_t(i)]);
            }
            return;
        }
    }
    switch (state.kind) {
    case Kind::Loading:
        clearBody();
        m_bodyLayout->addWidget(loading(QStringLiteral("loading_cart")), 1);
        break;
    case Kind::ItemUpdated:
        // The loaded cart follows from the row watch at once; the cards stay until then.
        return;
    case Kind::Error:
        clearBody();
        m_bodyLayout->addWidget(
            centred(new KorvoErrorState(state.message, l10n::text(u"error_loading_cart"))), 1);
        break;
    case Kind::Loaded:
        clearBody();
        if (state.loaded.items.empty()) {
            auto *add = new KorvoButton(l10n::text(u"add_products"), KorvoButtonVariant::primary);
            add->setObjectName(QStringLiteral("emptyAddProducts"));
            connect(add, &QAbstractButton::clicked, this, &InvoiceCartPage::openProducts);
            m_bodyLayout->addWidget(centred(new KorvoEmptyState(KorvoIcon::cart, l10n::text(u"empty_cart"),
                                        l10n::text(u"start_adding_products"), add)),
                1);
        } else {
            renderLines(state.loaded);
        }
        break;
    default:
        // Added, removed and cleared notices are followed by the loaded cart.
        return;
    }
    m_shownKind = state.kind;
}

void InvoiceCartPage::renderLines(const CartLoaded &loaded)
{
    di::ServiceRegistry &registry = di::sl();
    const PreferenceStore *store
        = registry.isRegistered<PreferenceStore>() ? &registry.get<PreferenceStore>() : nullptr;
    QPointer<InvoiceCartPage> self(this);
    for (const CartItemModel &item : loaded.items) {
        CartItemCardActions actions;
        const std::optional<qint64> id = item.id;
        actions.onQuantityChanged = [self, id](double quantity) {
            if (self && id) {
                const bool isEdit = self->m_in.isEdit;
                invoice_cart_page_cpp::start(self->m_cubit, [id, quantity, isEdit](CartCubit &c) {
                    return c.updateItemQuantity(*id, quantity, isEdit);
                });
            }
        };
        actions.onRemove = [self, id] {
            if (self && id) {
                invoice_cart_page_cpp::start(
                    self->m_cubit, [id](CartCubit &c) { return c.removeFromCart(*id); });
            }
        };
        actions.onPriceChanged = [self](qint64 lineId, double price) {
            if (self) {
                invoice_cart_page_cpp::start(self->m_cubit,
                    [lineId, price](CartCubit &c) { return c.updateItemPrice(lineId, price); });
            }
        };
        actions.onEditAddons = [self, item] {
            if (!self || !di::sl().isRegistered<db::AppDatabase>()) {
                return;
            }
            std::shared_ptr<CartCubit> cubit = self->m_cubit;
            startDetached(
                showCartAddonsDialog(self, item, di::sl().get<db::AppDatabase>(),
                    [cubit](qint64 lineId, std::vector<CartAddon> addons, std::optional<QString> note) {
                        return cubit->updateItemAddons(lineId, std::move(addons), std::move(note));
                    }),
                QStringLiteral("InvoiceCartPage"));
        };
        actions.onEditLine = [self, item] {
            if (!self || !di::sl().isRegistered<db::AppDatabase>()) {
                return;
            }
            std::shared_ptr<CartCubit> cubit = self->m_cubit;
            CustomerLastPriceLookup *lookup = di::sl().isRegistered<CustomerLastPriceLookup>()
                ? &di::sl().get<CustomerLastPriceLookup>()
                : nullptr;
            startDetached(showCartLineEditDialog(self, di::sl().get<db::AppDatabase>(), lookup, item,
                              self->m_in.customerId,
                              [cubit, item](CartLineEditChoice choice) {
                                  return cubit->changeItemUnitAndPrice(item, choice.priceTyped,
                                      choice.level ? std::optional<qint64>(choice.level->id) : std::nullopt,
                                      choice.unit.id, choice.unit.factor, choice.price);
                              }),
                QStringLiteral("InvoiceCartPage"));
        };
        CartItemCard::Options options;
        options.customerId = m_in.customerId;
        options.canEditAddons = canEditCartAddons(item, store);
        auto *card = new CartItemCard(item, std::move(actions), options);
        if (m_cards.isEmpty()) {
            TourAnchor::attach(card, QStringLiteral("inv.cart.first_item"));
        }
        m_cards.append(card);
        m_bodyLayout->addWidget(card);
    }
    m_bodyLayout->addStretch(1);
}

namespace InvoiceCartPageFactory {

QWidget *create(InvoiceCartInputs inputs)
{
    di::ServiceRegistry &registry = di::sl();
    auto cubit = std::shared_ptr<CartCubit>(registry.make<CartCubit>());
    router::AppRouter *router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    const InvoiceTypeModel type = inputs.type;
    auto *page = new InvoiceCartPage(std::move(inputs), cubit, router);
    QObject::connect(page, &QObject::destroyed, [cubit] { cubit->close(); });
    cubit->initializeCart(type);
    return page;
}

} // namespace InvoiceCartPageFactory

} // namespace korvo
