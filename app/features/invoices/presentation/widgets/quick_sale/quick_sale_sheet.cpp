#include "features/invoices/presentation/widgets/quick_sale/quick_sale_sheet.h"

#include "core/errors/api_error_handler.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_utils.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_sheet.h"
#include "features/invoices/presentation/widgets/customer_picker/locked_customer_card.h"
#include "features/invoices/presentation/widgets/payment/invoice_action_picker.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/payment/payment_method_icon.h"
#include "features/invoices/presentation/widgets/quick_sale/quick_sale_picker.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_controls.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace quick_sale_sheet_cpp {

QColor brand()
{
    return QColor::fromRgba(KorvoColors::brand);
}

QColor green()
{
    return QColor::fromRgba(KorvoColors::success);
}

QColor red()
{
    return QColor::fromRgba(KorvoColors::danger);
}

// A method tile (or the split switch): filled with the brand colour while selected.
class MethodTile : public QAbstractButton {
public:
    static constexpr int kFadeMs = 180;
    MethodTile(KorvoIcon icon, const QString &label, bool selected, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_selected(selected)
        , m_fade(new korvo_ui::Transition(this, kFadeMs))
    {
        setText(label);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
        m_fade->jump(selected);
    }
    bool isSelected() const { return m_selected; }
    // The sheet draws a new tile on every change: it fades from how the last one looked.
    void fadeFrom(bool wasSelected)
    {
        m_fade->jump(wasSelected);
        m_fade->setTarget(m_selected);
    }
    double fill() const { return m_fade->value(); }
    QSize sizeHint() const override { return { 64, 64 }; }
    QSize minimumSizeHint() const override { return { 40, 64 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double t = m_fade->value();
        QColor border = KorvoColors::line();
        border.setAlphaF(float(1 - t));
        p.setPen(t < 1 ? QPen(border, 1) : QPen(Qt::NoPen));
        p.setBrush(korvo_ui::mix(KorvoColors::surface2(), brand(), t));
        p.drawRoundedRect(box, 14, 14);
        const QColor ink = korvo_ui::mix(KorvoColors::ink2(), QColor(Qt::white), t);
        paintIcon(p, m_icon, QRectF(0, 8, width(), 24), 20, ink);
        const KorvoTextStyle style = KorvoText::caption().withWeight(600).withColor(ink);
        p.setFont(style.font());
        p.setPen(ink);
        const QRectF textBox(4, 34, width() - 8, height() - 38);
        p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop,
            p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
    }

private:
    KorvoIcon m_icon;
    bool m_selected;
    korvo_ui::Transition *m_fade;
};

// The brand card on top: what the sheet does, the line count and the total.
class HeroCard : public QWidget {
public:
    HeroCard(KorvoLabel **count, CurrencyText **total, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        row->addWidget(new KorvoIconView(KorvoIcon::checkCircle, 26, [] { return QColor(Qt::white); }));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new KorvoLabel(l10n::text(u"complete_sale"),
            [] { return KorvoText::body().withWeight(700).withColor(QColor(Qt::white)); }));
        *count = new KorvoLabel(QString(), [] {
            QColor soft(Qt::white);
            soft.setAlphaF(0.8);
            return KorvoText::caption().withColor(soft);
        });
        texts->addWidget(*count);
        row->addLayout(texts, 1);
        *total = new CurrencyText(0);
        (*total)->setStyleFn([] {
            KorvoTextStyle style
                = KorvoText::numeric().withSize(24).withWeight(700).withColor(QColor(Qt::white));
            style.family = QStringLiteral("RobotoMono");
            return style;
        });
        (*total)->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        row->addWidget(*total);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(rect().topLeft(), rect().bottomRight());
        fill.setColorAt(0, brand());
        fill.setColorAt(1, QColor::fromRgba(KorvoColors::brandBright));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 18, 18);
    }
};

// A label at the start and an amount at the end; green when highlighted.
QWidget *totalRow(const QString &label, double amount, bool highlight)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    const auto style
        = [highlight] { return KorvoText::body().withColor(highlight ? green() : KorvoColors::ink2()); };
    line->addWidget(new KorvoLabel(label, style), 1);
    auto *money = new CurrencyText(amount);
    money->setStyleFn([style] { return style().withWeight(600); });
    money->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    line->addWidget(money);
    return row;
}

// The quantity stepper of a product line; no bounds of its own (0 removes the line).
QWidget *stepper(
    double quantity, std::function<void(double)> onQuantity, QAbstractButton **minus, QAbstractButton **plus)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *less = new TintedIconButton(KorvoIcon::remove, red(), 28);
    less->setObjectName(QStringLiteral("quickSaleMinus"));
    auto *more = new TintedIconButton(KorvoIcon::add, brand(), 28);
    more->setObjectName(QStringLiteral("quickSalePlus"));
    auto *shown = new KorvoLabel(
        quantity_formatter::formatQuantity(quantity), [] { return KorvoText::tableStrong(); });
    shown->setAlignment(Qt::AlignCenter);
    shown->setFixedWidth(30);
    row->addWidget(less);
    row->addWidget(shown);
    row->addWidget(more);
    QObject::connect(
        less, &QAbstractButton::clicked, box, [onQuantity, quantity] { onQuantity(quantity - 1); });
    QObject::connect(
        more, &QAbstractButton::clicked, box, [onQuantity, quantity] { onQuantity(quantity + 1); });
    *minus = less;
    *plus = more;
    return box;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QCoro::Task<std::optional<qint64>> pickCustomerId(QWidget *anchor)
{
    CustomerPickerSheetOptions options;
    options.title = l10n::text(u"select_customer");
    options.subtitle = l10n::text(u"select_customer_subtitle");
    options.dismissible = true;
    auto picking = showCustomerPickerSheet(anchor, options);
    const std::optional<db::Customer> customer = co_await std::move(picking);
    co_return customer ? std::optional<qint64>(customer->id) : std::nullopt;
}

void reportSaveFailure(QWidget *anchor, const QString &reason)
{
    KorvoSnackbar::show(anchor, l10n::text(u"failed_to_create_invoice") + QStringLiteral(": ") + reason,
        KorvoSnackbarKind::error, 3000);
}

KorvoModal *modalOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *modal = qobject_cast<KorvoModal *>(w)) {
            return modal;
        }
    }
    return nullptr;
}

} // namespace quick_sale_sheet_cpp
} // namespace

QuickSaleFigures QuickSaleFigures::of(const std::optional<CartLoaded> &cart, const QuickSaleState &state)
{
    QuickSaleFigures f;
    f.discount = state.isReady() ? state.ready.discount : 0;
    if (cart) {
        f.subtotal = cart->totalAmount;
        f.tax = cart->taxAfterDiscount(f.discount);
        f.lineCount = cart->itemCount;
    }
    f.total = f.subtotal - f.discount + f.tax;
    return f;
}

bool shouldRebuildQuickSaleForCart(const CartState &previous, const CartState &current)
{
    return !(previous.kind == CartState::Kind::Loaded && current.kind != CartState::Kind::Loaded);
}

QuickSaleItemRow::QuickSaleItemRow(
    const CartItemModel &line, std::function<void(double)> onQuantity, QWidget *parent)
    : QWidget(parent)
{
    using namespace quick_sale_sheet_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QString name = line.name.value_or(QString());
    if (name.isEmpty() && line.product) {
        name = line.product->name.value_or(QString());
    }
    texts->addWidget(new KorvoLabel(name, [] { return KorvoText::body().withWeight(600); }));
    const std::optional<QString> unit = line.unitLabel();
    if (unit && !unit->isEmpty()) {
        texts->addWidget(
            new KorvoLabel(*unit, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
    }
    row->addLayout(texts, 1);
    if (line.product) {
        row->addWidget(stepper(line.quantity, std::move(onQuantity), &m_minus, &m_plus));
    }
    auto *total = new CartLineTotal(line, [] { return KorvoText::tableStrong(); });
    total->setFixedWidth(74);
    row->addWidget(total);
}

QuickSalePaymentSelector::QuickSalePaymentSelector(const QuickSaleReady &state,
    std::function<void(InvoicePaymentMethod)> onMethod, std::function<void()> onSplit, QWidget *parent)
    : QWidget(parent)
{
    using namespace quick_sale_sheet_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    std::vector<InvoicePaymentMethod> offered { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Deferred };
    if (!state.fromVan) {
        offered.push_back(InvoicePaymentMethod::Card);
        offered.push_back(InvoicePaymentMethod::Bank);
    }
    for (const InvoicePaymentMethod method : offered) {
        auto *tile = new MethodTile(paymentMethodIcon(method), payment_method::displayName(method),
            !state.splitMode && state.paymentMethod == method);
        tile->setObjectName(QStringLiteral("method_") + payment_method::value(method));
        connect(tile, &QAbstractButton::clicked, this, [onMethod, method] { onMethod(method); });
        row->addWidget(tile, 1);
        m_tiles.emplace_back(method, tile);
    }
    if (state.canSplit()) {
        auto *split = new SplitPaymentTile(state.splitMode, true);
        split->setObjectName(QStringLiteral("splitTile"));
        connect(split, &QAbstractButton::clicked, this, [onSplit] { onSplit(); });
        row->addWidget(split, 1);
        m_split = split;
    }
}

void QuickSalePaymentSelector::fadeFrom(std::optional<InvoicePaymentMethod> shownBefore)
{
    for (const auto &[method, tile] : m_tiles) {
        static_cast<quick_sale_sheet_cpp::MethodTile *>(tile)->fadeFrom(shownBefore == method);
    }
}

double QuickSalePaymentSelector::tileFill(InvoicePaymentMethod method) const
{
    const QAbstractButton *tile = methodTile(method);
    return tile ? static_cast<const quick_sale_sheet_cpp::MethodTile *>(tile)->fill() : 0;
}

QAbstractButton *QuickSalePaymentSelector::methodTile(InvoicePaymentMethod method) const
{
    for (const auto &[m, tile] : m_tiles) {
        if (m == method) {
            return tile;
        }
    }
    return nullptr;
}

QuickSaleCheckoutBar::QuickSaleCheckoutBar(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(4);
    m_confirm
        = new KorvoButton(l10n::text(u"complete_sale"), KorvoButtonVariant::primary, KorvoButtonSize::large);
    m_confirm->setObjectName(QStringLiteral("quickSaleConfirm"));
    m_confirm->setLeadingIcon(KorvoIcon::check);
    m_confirm->setFullWidth(true);
    TourAnchor::attach(m_confirm, QStringLiteral("inv.quick.pay"));
    auto *details
        = new KorvoButton(l10n::text(u"more_details"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    details->setObjectName(QStringLiteral("quickSaleDetails"));
    details->setFullWidth(true);
    m_details = details;
    column->addWidget(m_confirm);
    column->addWidget(details);
    connect(m_confirm, &QAbstractButton::clicked, this, &QuickSaleCheckoutBar::confirmRequested);
    connect(details, &QAbstractButton::clicked, this, &QuickSaleCheckoutBar::detailsRequested);
}

void QuickSaleCheckoutBar::render(const QuickSaleReady &state, const CartLoaded &cart, bool confirming)
{
    m_canConfirm = cart.itemCount > 0 && state.canConfirm();
    m_confirm->setLoading(state.isSaving);
    m_confirm->setEnabled(m_canConfirm && !confirming);
}

QuickSaleSheet::QuickSaleSheet(std::shared_ptr<CartCubit> cart, std::shared_ptr<QuickSaleCubit> quick,
    QuickSaleSheetPorts ports, QWidget *parent)
    : QWidget(parent)
    , m_cart(std::move(cart))
    , m_quick(std::move(quick))
    , m_ports(std::move(ports))
{
    using namespace quick_sale_sheet_cpp;
    setObjectName(QStringLiteral("quickSaleSheet"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 26, 0, 8);
    column->setSpacing(10);

    auto *hero = new HeroCard(&m_lineCount, &m_heroTotal);
    auto *heroRow = new QHBoxLayout;
    heroRow->setContentsMargins(16, 0, 16, 0);
    heroRow->addWidget(hero);
    column->addLayout(heroRow);

    m_loading = new KorvoSpinner(28, 3, brand());
    column->addWidget(m_loading, 0, Qt::AlignHCenter);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 0, 16, 0);
    m_body->setSpacing(10);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    // setWidget turns the fill on; the sheet's own surface shows through.
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    m_bar = new QuickSaleCheckoutBar;
    column->addWidget(m_bar);
    connect(m_bar, &QuickSaleCheckoutBar::confirmRequested, this, &QuickSaleSheet::confirm);
    connect(m_bar, &QuickSaleCheckoutBar::detailsRequested, this,
        [this] { Q_EMIT finished(QuickSaleSheetResult::details); });

    connect(m_cart.get(), &CartCubit::stateChanged, this, &QuickSaleSheet::onCart);
    connect(m_quick.get(), &QuickSaleCubit::stateChanged, this, [this](const QuickSaleState &state) {
        // The cart may have loaded before the state did: the type discount follows it now.
        if (state.isReady() && m_shownCart) {
            m_quick->refreshDiscount(m_shownCart->totalAmount);
        }
        render();
    });
    onCart(m_cart->state());
    render();
}

QuickSaleSheet::~QuickSaleSheet() = default;

QSize QuickSaleSheet::sizeHint() const
{
    return { 480, 760 };
}

void QuickSaleSheet::onCart(const CartState &state)
{
    const bool redraw = shouldRebuildQuickSaleForCart(m_lastCart, state);
    m_lastCart = state;
    if (state.kind == CartState::Kind::Error) {
        KorvoSnackbar::show(this, state.message, KorvoSnackbarKind::error, 2000);
    }
    if (state.kind == CartState::Kind::Loaded) {
        m_shownCart = state.loaded;
        // A customer type's discount follows the cart.
        m_quick->refreshDiscount(state.loaded.totalAmount);
    }
    if (redraw) {
        render();
    }
}

void QuickSaleSheet::render()
{
    using namespace quick_sale_sheet_cpp;
    const QuickSaleState &quick = m_quick->state();
    m_figures = QuickSaleFigures::of(m_shownCart, quick);
    m_lineCount->setText(
        QString::number(m_figures.lineCount) + QStringLiteral(" ") + l10n::text(u"cart_items"));
    m_heroTotal->setAmount(m_figures.total);
    const bool ready = quick.isReady() && m_shownCart.has_value();
    m_loading->setVisible(!ready);
    m_scroll->setVisible(ready);
    m_bar->setVisible(ready);
    if (KorvoModal *modal = modalOf(this)) {
        // A running sale is finished, not abandoned halfway.
        modal->setDismissible(!m_confirming);
    }
    if (!ready) {
        return;
    }
    m_bar->render(quick.ready, *m_shownCart, m_confirming);
    renderBody();
}

void QuickSaleSheet::renderBody()
{
    using namespace quick_sale_sheet_cpp;
    const QuickSaleReady &state = m_quick->state().ready;
    const int scrolled = m_scroll->verticalScrollBar()->value();
    clearLayout(m_body);
    m_rows.clear();

    for (const CartItemModel &line : m_shownCart->items) {
        std::weak_ptr<CartCubit> cart = m_cart;
        const std::optional<qint64> id = line.id;
        auto *row = new QuickSaleItemRow(line, [cart, id](double quantity) {
            const auto holder = cart.lock();
            if (holder && id) {
                startDetached(
                    holder->updateItemQuantity(*id, quantity), QStringLiteral("QuickSaleSheet: quantity"));
            }
        });
        m_body->addWidget(row);
        m_rows.push_back(row);
    }

    m_selector = new QuickSalePaymentSelector(
        state, [this](InvoicePaymentMethod method) { m_quick->setPaymentMethod(method); },
        [this] { m_quick->toggleSplitMode(); });
    const std::optional<InvoicePaymentMethod> selected
        = state.splitMode ? std::nullopt : std::optional<InvoicePaymentMethod>(state.paymentMethod);
    if (m_selectorShown) {
        m_selector->fadeFrom(m_shownMethod);
    }
    m_selectorShown = true;
    m_shownMethod = selected;
    m_body->addWidget(m_selector);

    QString vaultName;
    for (const db::CashVault &v : state.vaults) {
        if (state.selectedVaultId == v.id) {
            vaultName = v.name;
        }
    }
    m_vaultTile = new QuickSalePickerTile({ .icon = KorvoIcon::wallet,
        .label = l10n::text(u"vault"),
        .value = state.selectedVaultId ? vaultName : l10n::text(u"select_vault"),
        .placeholder = !state.selectedVaultId,
        .interactive = true });
    m_vaultTile->setObjectName(QStringLiteral("quickSaleVault"));
    connect(m_vaultTile, &QAbstractButton::clicked, this,
        [this] { startDetached(pickVault(), QStringLiteral("QuickSaleSheet: vault")); });
    m_body->addWidget(m_vaultTile);

    const std::optional<db::Customer> customer
        = state.selectedCustomerId ? m_quick->customerById(*state.selectedCustomerId) : std::nullopt;
    const QString customerName = customer ? customer->name.value_or(QString()) : QString();
    if (state.customerLocked && m_ports.lockedCustomerCard) {
        m_customerTile = m_ports.lockedCustomerCard(customer);
    } else if (state.customerLocked) {
        m_customerTile = new QuickSalePickerTile({ .icon = KorvoIcon::lock,
            .label = l10n::text(u"customer_locked_hint"),
            .value = customerName,
            .placeholder = false,
            .interactive = false });
    } else {
        auto *tile = new QuickSalePickerTile({ .icon = KorvoIcon::person,
            .label = l10n::text(u"customer"),
            .value = state.selectedCustomerId ? customerName : l10n::text(u"no_customer"),
            .placeholder = !state.selectedCustomerId,
            .interactive = bool(m_ports.pickCustomer) });
        connect(tile, &QAbstractButton::clicked, this,
            [this] { startDetached(pickCustomer(), QStringLiteral("QuickSaleSheet: customer")); });
        if (state.selectedCustomerId) {
            // Back to a walk-in sale.
            auto *holder = new QWidget;
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            line->addWidget(tile, 1);
            auto *clear = new TintedIconButton(KorvoIcon::close, KorvoColors::ink3(), 36);
            clear->setObjectName(QStringLiteral("quickSaleNoCustomer"));
            clear->setToolTip(l10n::text(u"no_customer"));
            connect(clear, &QAbstractButton::clicked, this, [this] {
                startDetached(m_quick->setCustomer(std::nullopt, m_figures.subtotal),
                    QStringLiteral("QuickSaleSheet: customer"));
            });
            line->addWidget(clear);
            m_customerTile = holder;
        } else {
            m_customerTile = tile;
        }
    }
    m_customerTile->setObjectName(QStringLiteral("quickSaleCustomer"));
    m_body->addWidget(m_customerTile);

    m_deferredHint = nullptr;
    if (!state.splitMode && state.paymentMethod == InvoicePaymentMethod::Deferred
        && !state.selectedCustomerId) {
        m_deferredHint = new KorvoLabel(l10n::text(u"deferred_requires_customer"),
            [] { return KorvoText::caption().withWeight(600).withColor(red()); });
        m_deferredHint->setWrap(true);
        m_body->addWidget(m_deferredHint);
    }

    auto *totals = new QWidget;
    auto *lines = new QVBoxLayout(totals);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(2);
    lines->addWidget(totalRow(l10n::text(u"subtotal"), m_figures.subtotal, false));
    if (m_figures.discount > 0) {
        lines->addWidget(totalRow(l10n::text(u"discount"), m_figures.discount, true));
    }
    if (m_figures.tax > 0) {
        lines->addWidget(totalRow(l10n::text(u"tax"), m_figures.tax, false));
    }
    m_body->addWidget(totals);
    m_body->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<void> QuickSaleSheet::pickVault()
{
    if (!m_quick->state().isReady()) {
        co_return;
    }
    const QuickSaleReady state = m_quick->state().ready;
    std::vector<QuickSaleOption> options;
    for (const db::CashVault &v : state.vaults) {
        options.push_back({ v.id, v.name });
    }
    QPointer<QuickSaleSheet> self(this);
    std::shared_ptr<QuickSaleCubit> quick = m_quick;
    auto picking
        = showQuickSalePicker(this, std::move(options), state.selectedVaultId, l10n::text(u"select_vault"));
    const std::optional<qint64> picked = co_await std::move(picking);
    if (self && picked) {
        quick->setVault(*picked);
    }
}

QCoro::Task<void> QuickSaleSheet::pickCustomer()
{
    if (!m_ports.pickCustomer || !m_quick->state().isReady() || m_quick->state().ready.customerLocked) {
        co_return;
    }
    QPointer<QuickSaleSheet> self(this);
    std::shared_ptr<QuickSaleCubit> quick = m_quick;
    auto picking = m_ports.pickCustomer(this);
    const std::optional<qint64> picked = co_await std::move(picking);
    if (!self || !picked) {
        co_return;
    }
    auto choosing = quick->setCustomer(*picked, m_figures.subtotal);
    co_await std::move(choosing);
}

void QuickSaleSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickSaleSheet::confirm()
{
    if (m_confirming || !m_bar->isVisible() || !m_bar->canConfirm()) {
        return;
    }
    // Held from the first press to the end, so a second press (or Enter) starts nothing.
    m_confirming = true;
    render();
    startDetached(runConfirm(), QStringLiteral("QuickSaleSheet: confirm"));
}

QCoro::Task<void> QuickSaleSheet::runConfirm()
{
    using namespace quick_sale_sheet_cpp;
    QPointer<QuickSaleSheet> self(this);
    // The flow keeps its own holders: a stored sale clears the cart even when the sheet went.
    std::shared_ptr<QuickSaleCubit> quick = m_quick;
    std::shared_ptr<CartCubit> cart = m_cart;
    const QuickSaleSheetPorts ports = m_ports;
    const auto stop = [&self] {
        if (self) {
            self->m_confirming = false;
            self->render();
        }
    };

    std::optional<QString> action = QStringLiteral("save_only");
    QString number;
    double before = 0;
    try {
        if (ports.resolveAction) {
            auto asking = ports.resolveAction(this);
            action = co_await std::move(asking);
        }
        if (!self || !action) {
            stop();
            co_return;
        }
        auto peeking = quick->peekInvoiceNumber();
        number = co_await std::move(peeking);
        auto reading = quick->balanceNow();
        before = (co_await std::move(reading)).value_or(0);
    } catch (...) {
        if (self) {
            reportSaveFailure(window(), ApiErrorHandler::getReadableMessage(std::current_exception()));
        }
        stop();
        co_return;
    }
    if (!self || !quick->state().isReady() || !m_shownCart) {
        stop();
        co_return;
    }
    const QuickSaleReady state = quick->state().ready;
    const QuickSaleFigures figures = m_figures;
    QuickSaleSaveInput input;
    input.invoiceNumber = number;
    input.lines = m_shownCart->items;
    input.discount = figures.discount;
    input.balanceBefore = before;
    input.subtotal = figures.subtotal;
    input.tax = figures.tax;
    input.total = figures.total;
    double remaining = 0;

    try {
        if (state.splitMode) {
            if (!ports.promptSplit) {
                stop();
                co_return;
            }
            SplitPaymentRequest request;
            request.splitMethods = state.splitMethods;
            request.splitVaults = state.splitVaults;
            request.method = state.paymentMethod;
            request.vaultId = state.selectedVaultId;
            request.hasParty = state.selectedCustomerId.has_value();
            request.balanceBefore = before;
            request.total = figures.total;
            request.invoiceType = InvoiceTypeModel::Sale;
            request.vaults = state.vaults;
            auto splitting = ports.promptSplit(
                this, std::move(request), [quick] { return quick->creditLimit(); },
                [quick] { return quick->balanceNow(); });
            const std::optional<SplitPaymentResult> split = co_await std::move(splitting);
            if (!self || !split) {
                stop();
                co_return;
            }
            input.paymentLines = split->lines;
            input.paid = split->paid;
            remaining = split->remaining;
            input.balanceAfter = split->balanceAfter;
        } else if (state.paymentMethod == InvoicePaymentMethod::Deferred) {
            if (!ports.askPaidAmount) {
                stop();
                co_return;
            }
            PaymentAmountRequest request;
            request.total = figures.total;
            request.invoiceNumber = number;
            request.customerBalance = before;
            request.invoiceType = InvoiceTypeModel::Sale;
            auto asking = ports.askPaidAmount(this, std::move(request));
            const std::optional<PaymentAmountResult> part = co_await std::move(asking);
            if (!self || !part) {
                stop();
                co_return;
            }
            input.paid = part->paidAmount;
            remaining = part->remainingAmount;
            input.balanceAfter = part->clientBalanceAfter;
            input.paymentLines
                = invoice_payment_lines::ofPaidPart(part->paidBy, state.selectedVaultId, part->paidAmount);
            auto checking = quick->exceedsCreditLimit(before, part->clientBalanceAfter);
            const bool over = co_await std::move(checking);
            if (!self) {
                co_return;
            }
            if (over) {
                AppUtils::showToast(QStringLiteral("credit_limit_error"), QStringLiteral("error"), this);
                stop();
                co_return;
            }
        } else {
            input.paid = figures.total;
            input.balanceAfter = before;
        }
    } catch (...) {
        if (self) {
            reportSaveFailure(window(), ApiErrorHandler::getReadableMessage(std::current_exception()));
        }
        stop();
        co_return;
    }

    std::optional<QString> savedId;
    QString failure;
    const QuickSaleSaveInput saved = input;
    try {
        auto saving = quick->save(std::move(input));
        savedId = co_await std::move(saving);
    } catch (...) {
        failure = ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    if (!savedId) {
        if (self && !failure.isEmpty()) {
            reportSaveFailure(window(), failure);
        }
        stop();
        co_return;
    }

    // Stored: what follows can only warn, and the cart is cleared whatever happens.
    QPointer<QWidget> page = self ? self->window() : nullptr;
    auto following = afterStored(*action, *savedId, saved, state, remaining);
    const bool printed = co_await std::move(following);
    auto clearing = cart->clearCart();
    co_await std::move(clearing);
    if (page) {
        if (printed) {
            KorvoSnackbar::show(page,
                l10n::textNamed(
                    QStringLiteral("quick_sale_invoice_created"), { { QStringLiteral("number"), number } }),
                KorvoSnackbarKind::success, 3000);
        } else {
            KorvoSnackbar::show(
                page, l10n::text(u"invoice_saved_print_failed"), KorvoSnackbarKind::warning, 3000);
        }
    }
    if (self) {
        self->m_confirming = false;
        Q_EMIT self->finished(QuickSaleSheetResult::saved);
    }
}

QCoro::Task<bool> QuickSaleSheet::afterStored(
    QString action, QString invoiceId, QuickSaleSaveInput saved, QuickSaleReady state, double remaining)
{
    QPointer<QuickSaleSheet> self(this);
    bool fine = true;
    if (m_ports.drawer) {
        std::shared_ptr<CashDrawer> drawer = m_ports.drawer;
        try {
            auto opening = drawer->openAfterSale(InvoiceTypeModel::Sale,
                invoice_payment_lines::drawerMethod(saved.paymentLines, state.paymentMethod), saved.paid);
            co_await std::move(opening);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("QuickSaleSheet: drawer: ") + QString::fromUtf8(e.what());
        }
    }
    if (!self || !m_ports.actions) {
        co_return fine;
    }
    std::shared_ptr<InvoicePostSaveActions> actions = m_ports.actions;
    SavedInvoiceValues values;
    values.customerId = state.selectedCustomerId.value_or(0);
    if (state.selectedCustomerId) {
        if (const auto customer = m_quick->customerById(*state.selectedCustomerId)) {
            values.partyName = customer->name.value_or(QString());
        }
    }
    values.invoiceDate = m_ports.clock ? m_ports.clock() : QDateTime::currentDateTime();
    values.invoiceNumber = saved.invoiceNumber;
    values.balanceAfter = saved.balanceAfter;
    values.discount = saved.discount;
    values.paidAmount = saved.paid;
    values.balanceBefore = saved.balanceBefore;
    values.remainingAmount = remaining;
    values.subtotal = saved.subtotal;
    values.invoiceType = InvoiceTypeModel::Sale;
    values.lines = saved.lines;
    values.invoiceId = invoiceId;
    values.tax = saved.tax;
    values.netTotal = saved.total;
    try {
        auto running = actions->run(
            action, [self] { return !self.isNull(); }, std::move(values));
        const std::optional<bool> printed = co_await std::move(running);
        fine = !printed || *printed;
    } catch (const std::exception &e) {
        fine = false;
        qDebug().noquote() << QStringLiteral("QuickSaleSheet: after the save: ")
                + QString::fromUtf8(e.what());
    }
    co_return fine;
}

void QuickSaleSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSheetFrame(painter, rect());
}

QuickSaleSheetPorts QuickSaleSheetPorts::fromRegistry()
{
    di::ServiceRegistry &registry = di::sl();
    QuickSaleSheetPorts ports;
    ports.resolveAction = [](QWidget *anchor) { return resolveInvoiceAction(anchor); };
    ports.askPaidAmount = [](QWidget *anchor, PaymentAmountRequest request) {
        return showPaymentAmountDialog(anchor, request);
    };
    const MultiCurrency currencies = registry.isRegistered<PreferenceStore>()
        ? InvoiceSaveSettings::read(registry.get<PreferenceStore>()).multiCurrency
        : MultiCurrency {};
    ports.promptSplit = [currencies](QWidget *anchor, SplitPaymentRequest request, CreditLimitSource limit,
                            CurrentBalanceSource balance) {
        return promptSplitPayment(
            anchor, std::move(request), std::move(limit), std::move(balance), currencies);
    };
    ports.pickCustomer = [](QWidget *anchor) { return quick_sale_sheet_cpp::pickCustomerId(anchor); };
    ports.lockedCustomerCard
        = [](std::optional<db::Customer> customer) -> QWidget * { return new LockedCustomerCard(customer); };
    if (registry.isRegistered<CashDrawer>()) {
        ports.drawer = registry.share<CashDrawer>();
    }
    if (registry.isRegistered<InvoicePostSaveActions>()) {
        ports.actions = registry.share<InvoicePostSaveActions>();
    }
    return ports;
}

KorvoModal *openQuickSaleSheet(QWidget *anchor, std::optional<qint64> customerId,
    std::function<void(QuickSaleSheetResult)> onResult, QuickSaleSheetPorts ports)
{
    di::ServiceRegistry &registry = di::sl();
    auto cart = std::shared_ptr<CartCubit>(registry.make<CartCubit>());
    auto quick = std::shared_ptr<QuickSaleCubit>(registry.make<QuickSaleCubit>());
    auto *sheet = new QuickSaleSheet(cart, quick, std::move(ports));
    KorvoModal *modal = KorvoModal::open(anchor, sheet, true, QColor(0, 0, 0, 115));
    if (!modal) {
        delete sheet;
        cart->close();
        quick->close();
        return nullptr;
    }
    keepQuickSaleSheetAtBottom(modal, sheet, 0.88);
    QPointer<KorvoModal> guard(modal);
    QObject::connect(sheet, &QuickSaleSheet::finished, modal, [guard](QuickSaleSheetResult result) {
        if (guard) {
            guard->finish(int(result));
        }
    });
    QObject::connect(modal, &KorvoModal::finished, modal, [cart, quick, onResult](std::optional<int> result) {
        cart->close();
        quick->close();
        if (onResult) {
            onResult(result ? QuickSaleSheetResult(*result) : QuickSaleSheetResult::dismissed);
        }
    });
    cart->initializeCart(InvoiceTypeModel::Sale);
    startDetached(quick->load(customerId), QStringLiteral("QuickSaleSheet: load"));
    sheet->setFocus();
    return modal;
}

QCoro::Task<QuickSaleSheetResult> showQuickSaleSheet(QWidget *anchor, std::optional<qint64> customerId)
{
    auto waiting = awaitModal<QuickSaleSheetResult>(
        [anchor, customerId](std::function<void(std::optional<QuickSaleSheetResult>)> onResult) {
            return openQuickSaleSheet(
                anchor, customerId, [onResult](QuickSaleSheetResult r) { onResult(r); });
        });
    const std::optional<QuickSaleSheetResult> result = co_await std::move(waiting);
    co_return result.value_or(QuickSaleSheetResult::dismissed);
}

} // namespace korvo
