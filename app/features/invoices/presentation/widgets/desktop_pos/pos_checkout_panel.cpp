#include "features/invoices/presentation/widgets/desktop_pos/pos_checkout_panel.h"

#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/write_permissions.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_search_menu.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/checkout_discount_row.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/invoice_totals.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/cart_profit_row.h"
#include "features/invoices/presentation/widgets/checkout/discount_type_toggle.h"
#include "features/invoices/presentation/widgets/desktop/desktop_entity_selector.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_cart_table.h"
#include "features/invoices/presentation/widgets/party/add_party_dialogs.h"
#include "features/invoices/presentation/widgets/payment/payment_method_icon.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace pos_checkout_panel_cpp {

const QColor kBlue(0xFF4169E1);

QColor typeColor(InvoiceTypeModel type)
{
    switch (type) {
    case InvoiceTypeModel::Sale:
        return QColor(0xFF4169E1);
    case InvoiceTypeModel::Purchase:
        return QColor(0xFFEF7327);
    case InvoiceTypeModel::Offer:
        return QColor(0xFF198754);
    case InvoiceTypeModel::ReturnSale:
    case InvoiceTypeModel::ReturnPurchase:
        return QColor(0xFFFC1854);
    }
    return kBlue;
}

InvoiceTotals totalsOf(const PosCheckoutContext &ctx)
{
    if (!ctx.form || !ctx.cart) {
        return {};
    }
    return InvoiceTotals::of(*ctx.form, ctx.cart->state());
}

bool cartHasLines(const PosCheckoutContext &ctx)
{
    return ctx.cart && ctx.cart->state().kind == CartState::Kind::Loaded
        && !ctx.cart->state().loaded.items.empty();
}

// A caption over a selector, with the key hint of its shortcut.
QWidget *fieldLabel(const QString &text, std::optional<PosShortcut> shortcut)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(6);
    row->addWidget(new KorvoLabel(text,
        [] { return KorvoText::caption().withSize(12).withWeight(600).withColor(KorvoColors::ink2()); }));
    if (shortcut) {
        row->addWidget(new KeyHintBadge(*shortcut));
    }
    row->addStretch(1);
    return holder;
}

// One summary row: the label (and a key hint), a gap, then the value.
QHBoxLayout *summaryRow(QVBoxLayout *column, const QString &label, std::optional<PosShortcut> shortcut,
    KorvoLabel **labelOut = nullptr)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    auto *text
        = new KorvoLabel(label, [] { return KorvoText::body().withSize(13).withColor(KorvoColors::ink2()); });
    row->addWidget(text);
    if (labelOut) {
        *labelOut = text;
    }
    if (shortcut) {
        row->addWidget(new KeyHintBadge(*shortcut));
    }
    row->addStretch(1);
    column->addLayout(row);
    return row;
}

CurrencyText *amount(double value, QColor color, int weight = 600)
{
    auto *text = new CurrencyText(value);
    text->setStyleFn(
        [color, weight] { return KorvoText::body().withSize(13).withWeight(weight).withColor(color); });
    text->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return text;
}

PosShortcut shortcutOf(InvoicePaymentMethod method)
{
    switch (method) {
    case InvoicePaymentMethod::Cash:
        return PosShortcut::payCash;
    case InvoicePaymentMethod::Deferred:
        return PosShortcut::payDeferred;
    case InvoicePaymentMethod::Card:
        return PosShortcut::payCard;
    case InvoicePaymentMethod::Bank:
        return PosShortcut::payBank;
    }
    return PosShortcut::payCash;
}

// One way of paying: the icon above the name, the key hint in the top end corner.
class PaymentMethodButton : public QAbstractButton {
public:
    PaymentMethodButton(InvoicePaymentMethod method, bool selected)
        : m_method(method)
        , m_selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(58);
        setText(l10n::text(payment_method::labelKey(method)));
        m_badge = new KeyHintBadge(
            shortcutOf(method), selected ? std::optional<QColor>(kBlue) : std::nullopt, false, this);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    InvoicePaymentMethod method() const { return m_method; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return { 80, 58 }; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize hint = m_badge->sizeHint();
        const int x = layoutDirection() == Qt::RightToLeft ? 3 : width() - hint.width() - 3;
        m_badge->setGeometry(x, 3, hint.width(), hint.height());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor fill = m_selected ? kBlue : KorvoColors::surface();
        if (m_selected) {
            fill.setAlphaF(0.10);
        }
        korvo_ui::paintBox(
            painter, box, 10, fill, m_selected ? kBlue : KorvoColors::line(), m_selected ? 1.5 : 1);
        const QColor ink = m_selected ? kBlue : KorvoColors::ink2();
        paintIcon(painter, paymentMethodIcon(m_method), QRectF(0, 8, width(), 22), 20, ink);
        QFont font = KorvoText::caption().font();
        font.setBold(m_selected);
        painter.setFont(font);
        painter.setPen(ink);
        const QRectF textBox(4, 32, width() - 8, height() - 36);
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop,
            QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textBox.width())));
    }

private:
    InvoicePaymentMethod m_method;
    bool m_selected;
    KeyHintBadge *m_badge;
};

QCoro::Task<void> storeCustomer(QPointer<InvoiceCreationCubit> form, NewCustomerFields fields)
{
    if (form) {
        auto adding = form->addNewCustomer(fields.address.value_or(QString()), fields.name, fields.phone);
        co_await std::move(adding);
    }
}

QCoro::Task<void> storeSupplier(QPointer<InvoiceCreationCubit> form, NewSupplierFields fields)
{
    if (form) {
        auto adding = form->addNewSupplier(fields.address.value_or(QString()),
            fields.companyName.value_or(QString()), fields.name, fields.phone);
        co_await std::move(adding);
    }
}

QString partyName(const std::optional<QString> &name)
{
    const QString value = name.value_or(QString()).trimmed();
    return value.isEmpty() ? l10n::text(QStringLiteral("not_specified")) : value;
}

} // namespace pos_checkout_panel_cpp
} // namespace

bool posIsCustomerParty(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale
        || type == InvoiceTypeModel::Offer;
}

// ---- total card

PosTotalDisplay::PosTotalDisplay(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(context))
{
    using namespace pos_checkout_panel_cpp;
    setObjectName(QStringLiteral("posTotal"));
    TourAnchor::attach(this, QStringLiteral("pos.total"));
    const QColor colour = typeColor(m_ctx.page.invoiceType);
    setStyleSheet(QStringLiteral("#posTotal { background: %1; border-radius: 14px; }").arg(colour.name()));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new KorvoLabel(l10n::text(QStringLiteral("total")),
        [] { return KorvoText::body().withWeight(600).withColor(QColor(Qt::white)); }));
    m_count = new KorvoLabel({}, [] { return KorvoText::caption().withColor(QColor(255, 255, 255, 210)); });
    texts->addWidget(m_count);
    row->addLayout(texts);
    row->addStretch(1);
    auto *net = new CurrencyText(0);
    net->setStyleFn([] { return KorvoText::h1().withSize(30).withWeight(800).withColor(QColor(Qt::white)); });
    net->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    net->setFitToWidth(true);
    m_amount = net;
    row->addWidget(net, 2);
    if (m_ctx.cart) {
        connect(m_ctx.cart, &CartCubit::stateChanged, this, [this] { refresh(); });
    }
    if (m_ctx.form) {
        // The amount follows the discount as it is typed, not only the next cart change.
        connect(m_ctx.form, &InvoiceCreationCubit::discountChanged, this, [this] { refresh(); });
        connect(m_ctx.form, &InvoiceCreationCubit::stateChanged, this, [this] { refresh(); });
    }
    refresh();
}

void PosTotalDisplay::refresh()
{
    const bool loaded = m_ctx.cart && m_ctx.cart->state().kind == CartState::Kind::Loaded;
    const int count = loaded ? int(m_ctx.cart->state().loaded.items.size()) : 0;
    m_count->setText(QString::number(count) + u' ' + l10n::text(QStringLiteral("items")));
    m_net = pos_checkout_panel_cpp::totalsOf(m_ctx).netTotal;
    static_cast<CurrencyText *>(m_amount)->setAmount(m_net);
}

QString PosTotalDisplay::countText() const
{
    return m_count->text();
}

// ---- summary rows

PosSummaryRows::PosSummaryRows(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(context))
{
    using namespace pos_checkout_panel_cpp;
    setObjectName(QStringLiteral("posSummary"));
    TourAnchor::attach(this, QStringLiteral("pos.summary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *subtotal = amount(0, KorvoColors::ink());
    summaryRow(column, l10n::text(QStringLiteral("subtotal")), std::nullopt)->addWidget(subtotal);
    m_subtotalAmount = subtotal;

    QHBoxLayout *discountRow
        = summaryRow(column, l10n::text(QStringLiteral("discount")), PosShortcut::discount);
    auto *toggle = new DiscountTypeToggle(
        m_ctx.form ? m_ctx.form->discountType() : InvoiceDiscountType::Amount, 32, 12);
    toggle->setObjectName(QStringLiteral("posDiscountType"));
    discountRow->addWidget(toggle);
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("posDiscount"));
    m_discount->setAlignment(Qt::AlignCenter);
    m_discount->setPlaceholderText(QStringLiteral("0"));
    m_discount->setFixedWidth(90);
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_discount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u0660-\u0669.,\u066B]*")), m_discount));
    m_discount->setStyleSheet(QStringLiteral("QLineEdit { color: %1; font-weight: 700; border: 1px solid %2;"
                                             " border-radius: 8px; padding: 4px; background: %3; }")
                                  .arg(QColor::fromRgba(KorvoColors::danger).name(),
                                      KorvoColors::line().name(), KorvoColors::surface().name()));
    if (m_ctx.form) {
        m_discount->setText(m_ctx.form->discountText());
        QPointer<InvoiceCreationCubit> form(m_ctx.form);
        connect(m_discount, &QLineEdit::textEdited, this, [form](const QString &text) {
            if (form) {
                form->setDiscount(text);
            }
        });
        connect(toggle, &DiscountTypeToggle::changed, this, [form, toggle](InvoiceDiscountType type) {
            if (form) {
                form->setDiscountType(type);
                toggle->setValue(type);
            }
        });
        connect(m_ctx.form, &InvoiceCreationCubit::discountChanged, this, [this, toggle] {
            // The form may change the discount itself (a customer type's rate, a new document).
            if (m_ctx.form && m_discount->text() != m_ctx.form->discountText()) {
                m_discount->setText(m_ctx.form->discountText());
            }
            if (m_ctx.form) {
                toggle->setValue(m_ctx.form->discountType());
            }
            refresh();
        });
        connect(m_ctx.form, &InvoiceCreationCubit::stateChanged, this, [this] { refresh(); });
    }
    discountRow->addWidget(m_discount);

    m_percentRow = new QWidget;
    m_percentRow->setObjectName(QStringLiteral("posPercentRow"));
    auto *percentColumn = new QVBoxLayout(m_percentRow);
    percentColumn->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout *percent = summaryRow(percentColumn, QString(), std::nullopt, &m_percentLabel);
    auto *percentAmount = amount(0, QColor::fromRgba(KorvoColors::danger));
    percent->addWidget(percentAmount);
    m_percentAmount = percentAmount;
    column->addWidget(m_percentRow);

    auto *tax = amount(0, KorvoColors::ink());
    summaryRow(column, l10n::text(QStringLiteral("tax")), std::nullopt)->addWidget(tax);
    m_taxAmount = tax;

    if (m_ctx.cart && m_ctx.form && di::sl().isRegistered<PermissionService>()) {
        QPointer<InvoiceCreationCubit> form(m_ctx.form);
        QPointer<CartCubit> cart(m_ctx.cart);
        auto *profit = new CartProfitRow(CartProfitInputs::fromRegistry(di::sl(), [form, cart] {
            if (!form || !cart) {
                return 0.0;
            }
            const InvoiceTotals totals = InvoiceTotals::of(*form, cart->state());
            return totals.discount + totals.loyaltyDiscount;
        }));
        profit->setCartState(m_ctx.cart->state());
        connect(m_ctx.cart, &CartCubit::stateChanged, profit, &CartProfitRow::setCartState);
        connect(m_ctx.form, &InvoiceCreationCubit::discountChanged, profit, &CartProfitRow::recompute);
        column->addWidget(profit);
        m_profit = profit;
    }
    if (m_ctx.cart) {
        connect(m_ctx.cart, &CartCubit::stateChanged, this, [this] { refresh(); });
    }
    refresh();
}

void PosSummaryRows::refresh()
{
    const InvoiceTotals totals = pos_checkout_panel_cpp::totalsOf(m_ctx);
    static_cast<CurrencyText *>(m_subtotalAmount)->setAmount(totals.subtotal);
    static_cast<CurrencyText *>(m_taxAmount)->setAmount(totals.tax);
    m_tax = totals.tax;
    std::optional<CheckoutPercentRow> row;
    if (m_ctx.form) {
        row = checkout_discount_row::percentRow(
            m_ctx.form->discountType(), m_ctx.form->discountValue(), totals.subtotal);
    }
    m_percentRow->setVisible(row.has_value());
    if (row) {
        m_percentLabel->setText(row->label);
        static_cast<CurrencyText *>(m_percentAmount)->setAmount(row->amount);
        m_percentValue = row->amount;
    } else {
        m_percentValue = 0;
    }
}

std::optional<std::pair<QString, double>> PosSummaryRows::percentRow() const
{
    if (m_percentRow->isHidden()) {
        return std::nullopt;
    }
    return std::make_pair(m_percentLabel->text(), m_percentValue);
}

// ---- payment methods

PosPaymentMethodSelector::PosPaymentMethodSelector(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("posPayment"));
    TourAnchor::attach(this, QStringLiteral("pos.payment"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    if (m_ctx.form) {
        connect(m_ctx.form, &InvoiceCreationCubit::stateChanged, this, [this] { rebuild(); });
    }
    rebuild();
}

void PosPaymentMethodSelector::rebuild()
{
    using namespace pos_checkout_panel_cpp;
    auto *row = static_cast<QHBoxLayout *>(layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_methods.clear();
    m_split = nullptr;
    const bool loaded = m_ctx.form && m_ctx.form->state().isLoaded();
    const bool split = loaded && m_ctx.form->splitMode();
    // A form that is not loaded shows cash as chosen.
    const InvoicePaymentMethod chosen
        = loaded ? m_ctx.form->selectedPaymentMethod() : InvoicePaymentMethod::Cash;
    std::vector<InvoicePaymentMethod> methods
        = m_ctx.form ? m_ctx.form->offeredMethods() : std::vector<InvoicePaymentMethod> {};
    if (methods.empty()) {
        methods = { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Deferred, InvoicePaymentMethod::Card,
            InvoicePaymentMethod::Bank };
    }
    QPointer<InvoiceCreationCubit> form(m_ctx.form);
    for (const InvoicePaymentMethod method : methods) {
        auto *button = new PaymentMethodButton(method, !split && method == chosen);
        button->setObjectName(QStringLiteral("posPay_") + payment_method::value(method));
        connect(button, &QAbstractButton::clicked, this, [form, method] {
            if (form) {
                form->setPaymentMethod(method);
            }
        });
        row->addWidget(button, 1);
        m_methods.append(button);
    }
    if (loaded && m_ctx.form->canSplit()) {
        auto *splitButton = new SplitPaymentButton(split);
        splitButton->setObjectName(QStringLiteral("posSplit"));
        connect(splitButton, &QAbstractButton::clicked, this, [form] {
            if (form) {
                form->toggleSplitMode();
            }
        });
        row->addWidget(splitButton);
        m_split = splitButton;
    }
}

std::optional<InvoicePaymentMethod> PosPaymentMethodSelector::selectedMethod() const
{
    for (QAbstractButton *button : m_methods) {
        auto *method = static_cast<pos_checkout_panel_cpp::PaymentMethodButton *>(button);
        if (method->isSelected()) {
            return method->method();
        }
    }
    return std::nullopt;
}

// ---- party and vault

PosPartySelectors::PosPartySelectors(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("posParty"));
    TourAnchor::attach(this, QStringLiteral("pos.party"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    if (m_ctx.form) {
        connect(m_ctx.form, &InvoiceCreationCubit::stateChanged, this, [this] { rebuild(); });
    }
    rebuild();
}

void PosPartySelectors::rebuild()
{
    using namespace pos_checkout_panel_cpp;
    auto *row = static_cast<QHBoxLayout *>(layout());
    const bool loaded = m_ctx.form && m_ctx.form->state().isLoaded();
    if (!loaded) {
        m_party = nullptr;
        m_vault = nullptr;
        while (QLayoutItem *item = row->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        auto *placeholder = new QWidget;
        placeholder->setObjectName(QStringLiteral("posPartyPlaceholder"));
        placeholder->setFixedHeight(48);
        auto *center = new QHBoxLayout(placeholder);
        center->addWidget(new KorvoSpinner(18, 2, kBlue), 0, Qt::AlignCenter);
        row->addWidget(placeholder, 1);
        return;
    }
    const InvoiceCreationDataLoaded &form = *m_ctx.form->state().loaded;
    const bool customers = posIsCustomerParty(m_ctx.page.invoiceType);
    QPointer<PosPartySelectors> self(this);
    QPointer<InvoiceCreationCubit> formHolder(m_ctx.form);

    DesktopEntitySelector::Options party;
    party.height = 48;
    party.useDialog = true;
    party.list.searchable = true;
    party.list.allowNone = true;
    if (customers) {
        party.list.items = entityPickerItems(
            form.customers, [](const db::Customer &c) { return c.id; },
            [](const db::Customer &c) { return partyName(c.name); },
            std::function<QString(const db::Customer &)>(
                [](const db::Customer &c) { return c.phone.value_or(QString()); }));
        party.list.selectedId = form.selectedCustomerId;
        party.list.searchHint = l10n::text(QStringLiteral("search_customer"));
        party.list.noneLabel = l10n::text(QStringLiteral("walk_in_customer"));
        party.hint = l10n::text(QStringLiteral("select_customer"));
        if (WritePermissions::allows(WriteAction::customerCreate)) {
            party.list.addNewLabel = l10n::text(QStringLiteral("add_new_customer"));
            party.list.addNewIcon = KorvoIcon::personAdd;
            party.list.onAddNew = [self, formHolder] {
                if (self) {
                    showDesktopAddCustomerDialog(self, [formHolder](NewCustomerFields fields) {
                        return storeCustomer(formHolder, std::move(fields));
                    });
                }
            };
        }
        party.onChanged = [self](std::optional<qint64> id) {
            if (self) {
                startDetached(self->pickParty(id), QStringLiteral("PosPartySelectors"));
            }
        };
    } else {
        party.list.items = entityPickerItems(
            form.suppliers, [](const db::Supplier &s) { return s.id; },
            [](const db::Supplier &s) { return partyName(s.name); },
            std::function<QString(const db::Supplier &)>(
                [](const db::Supplier &s) { return s.phone.value_or(QString()); }));
        party.list.selectedId = form.selectedSupplierId;
        party.list.searchHint = l10n::text(QStringLiteral("search_supplier"));
        party.list.noneLabel = l10n::text(QStringLiteral("no_supplier"));
        party.hint = l10n::text(QStringLiteral("select_supplier"));
        if (WritePermissions::allows(WriteAction::supplierCreate)) {
            party.list.addNewLabel = l10n::text(QStringLiteral("add_new_supplier"));
            party.list.addNewIcon = KorvoIcon::addBusiness;
            party.list.onAddNew = [self, formHolder] {
                if (self) {
                    showDesktopAddSupplierDialog(self, [formHolder](NewSupplierFields fields) {
                        return storeSupplier(formHolder, std::move(fields));
                    });
                }
            };
        }
        party.onChanged = [formHolder](std::optional<qint64> id) {
            if (formHolder) {
                formHolder->setSupplier(id);
            }
        };
    }

    DesktopEntitySelector::Options vault;
    vault.height = 48;
    vault.useDialog = true;
    vault.icon = KorvoIcon::wallet;
    vault.list.searchable = true;
    vault.list.searchHint = l10n::text(QStringLiteral("search"));
    vault.list.items = entityPickerItems(
        form.cashVaults, [](const db::CashVault &v) { return v.id; },
        [](const db::CashVault &v) { return QString(v.name); });
    vault.list.selectedId = form.selectedVaultId;
    vault.hint = l10n::text(QStringLiteral("select_cash_vault"));
    vault.onChanged = [formHolder](std::optional<qint64> id) {
        if (formHolder && id) {
            formHolder->setVault(*id);
        }
    };

    if (m_party && m_vault) {
        m_party->setOptions(std::move(party));
        m_vault->setOptions(std::move(vault));
        return;
    }
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    auto *partyColumn = new QWidget;
    auto *partyBox = new QVBoxLayout(partyColumn);
    partyBox->setContentsMargins(0, 0, 0, 0);
    partyBox->setSpacing(0);
    partyBox->addWidget(
        fieldLabel(l10n::text(customers ? QStringLiteral("select_customer") : QStringLiteral("supplier")),
            PosShortcut::party));
    m_party = new DesktopEntitySelector(std::move(party));
    m_party->setObjectName(QStringLiteral("posPartySelector"));
    partyBox->addWidget(m_party);
    auto *vaultColumn = new QWidget;
    auto *vaultBox = new QVBoxLayout(vaultColumn);
    vaultBox->setContentsMargins(0, 0, 0, 0);
    vaultBox->setSpacing(0);
    vaultBox->addWidget(fieldLabel(l10n::text(QStringLiteral("select_cash_vault")), std::nullopt));
    m_vault = new DesktopEntitySelector(std::move(vault));
    m_vault->setObjectName(QStringLiteral("posVaultSelector"));
    vaultBox->addWidget(m_vault);
    row->addWidget(partyColumn, 3);
    row->addWidget(vaultColumn, 2);
}

QCoro::Task<void> PosPartySelectors::pickParty(std::optional<qint64> id)
{
    QPointer<PosPartySelectors> self(this);
    QPointer<InvoiceCreationCubit> form(m_ctx.form);
    QPointer<InvoiceProductSelectionCubit> picker(m_ctx.picker);
    if (!form) {
        co_return;
    }
    if (!posIsCustomerParty(m_ctx.page.invoiceType)) {
        form->setSupplier(id);
        co_return;
    }
    if (m_ctx.confirmCustomerChange) {
        auto asking = m_ctx.confirmCustomerChange(id);
        const bool allowed = co_await std::move(asking);
        if (!allowed || !self || !form) {
            // The selector keeps showing the customer that stays.
            if (self) {
                self->rebuild();
            }
            co_return;
        }
    }
    auto choosing = form->setCustomer(id);
    co_await std::move(choosing);
    if (picker) {
        picker->setCustomerId(id);
    }
}

void PosPartySelectors::openPartySelector()
{
    if (m_party) {
        m_party->open();
    }
}

// ---- action buttons

PosActionButtons::PosActionButtons(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(std::move(context))
{
    using namespace pos_checkout_panel_cpp;
    setObjectName(QStringLiteral("posActions"));
    TourAnchor::attach(this, QStringLiteral("pos.create"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    const QString label = m_ctx.page.isEdit ? QStringLiteral("edit_invoice")
        : m_ctx.page.quotationId            ? QStringLiteral("convert_to_invoice")
                                            : QStringLiteral("create_invoice");
    m_create = new KorvoButton(l10n::text(label), KorvoButtonVariant::primary, KorvoButtonSize::large);
    m_create->setObjectName(QStringLiteral("posCreate"));
    m_create->setLeadingIcon(KorvoIcon::checkCircle);
    m_create->setFullWidth(true);
    m_create->setFixedHeight(52);
    auto *badge = new KeyHintBadge(PosShortcut::create, std::nullopt, true, m_create);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setObjectName(QStringLiteral("posCreateHint"));
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        if (cartHasLines(m_ctx)) {
            Q_EMIT createPressed();
        }
    });
    column->addWidget(m_create);
    if (m_ctx.sendToBranchAvailable && m_ctx.sendToBranchAvailable()) {
        m_branch = new KorvoButton(l10n::text(QStringLiteral("branch_orders.send_to_branch")),
            KorvoButtonVariant::outline, KorvoButtonSize::medium);
        m_branch->setObjectName(QStringLiteral("posSendToBranch"));
        m_branch->setLeadingIcon(KorvoIcon::send);
        m_branch->setFullWidth(true);
        m_branch->setFixedHeight(42);
        connect(m_branch, &QAbstractButton::clicked, this, [this] {
            if (cartHasLines(m_ctx) && m_ctx.sendToBranch) {
                m_ctx.sendToBranch();
            }
        });
        column->addWidget(m_branch);
    }
    if (m_ctx.cart) {
        connect(m_ctx.cart, &CartCubit::stateChanged, this, [this] { refresh(); });
    }
    refresh();
}

void PosActionButtons::refresh()
{
    const bool lines = pos_checkout_panel_cpp::cartHasLines(m_ctx);
    m_create->setEnabled(lines);
    if (m_branch) {
        m_branch->setEnabled(lines);
    }
    if (auto *badge = m_create->findChild<KeyHintBadge *>()) {
        const QSize hint = badge->sizeHint();
        const int x
            = m_create->layoutDirection() == Qt::RightToLeft ? 12 : m_create->width() - hint.width() - 12;
        badge->setGeometry(x, (52 - hint.height()) / 2, hint.width(), hint.height());
    }
}

void PosActionButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// ---- the panel

PosCheckoutPanel::PosCheckoutPanel(PosCheckoutContext context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("posCheckoutPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    m_total = new PosTotalDisplay(context);
    column->addWidget(m_total);
    PosCartLineActions lineActions;
    lineActions.cart = context.cart;
    lineActions.picker = context.picker;
    lineActions.addonsEnabled = context.addonsEnabled;
    m_items = new PosCartItemsList(lineActions);
    column->addWidget(m_items, 1);
    m_bottom = new QScrollArea;
    m_bottom->setObjectName(QStringLiteral("posCheckoutBottom"));
    m_bottom->setWidgetResizable(true);
    m_bottom->setFrameShape(QFrame::NoFrame);
    m_bottom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *bottom = new QWidget;
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 8, 0, 0);
    bottomColumn->setSpacing(4);
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(KorvoColors::line().name()));
    bottomColumn->addWidget(rule);
    m_summary = new PosSummaryRows(context);
    bottomColumn->addWidget(m_summary);
    m_payment = new PosPaymentMethodSelector(context);
    bottomColumn->addWidget(m_payment);
    m_parties = new PosPartySelectors(context);
    bottomColumn->addWidget(m_parties);
    m_actions = new PosActionButtons(context);
    bottomColumn->addWidget(m_actions);
    m_bottom->setWidget(bottom);
    column->addWidget(m_bottom);
    connect(m_actions, &PosActionButtons::createPressed, this, &PosCheckoutPanel::createPressed);
}

void PosCheckoutPanel::focusDiscount()
{
    QLineEdit *field = m_summary->discountField();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void PosCheckoutPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bottom section takes at most 52 % of the window and scrolls beyond.
    const int limit = int((window() ? window()->height() : height()) * 0.52);
    m_bottom->setMaximumHeight(limit);
    m_bottom->setMinimumHeight(std::min(limit, m_bottom->widget()->sizeHint().height()));
}

} // namespace korvo
