#include "features/invoices/presentation/widgets/checkout/checkout_party_section.h"

#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_search_menu.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/layout_items.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/new_party_fields.h"
#include "features/invoices/presentation/widgets/customer_picker/locked_customer_card.h"
#include "features/invoices/presentation/widgets/party/add_party_dialogs.h"
#include "features/invoices/presentation/widgets/party/party_selector_dropdowns.h"
#include "features/invoices/presentation/widgets/payment/payment_method_icon.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_controls.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace checkout_party_section_cpp {

// A block's title row: its icon, then its name.
QWidget *title(KorvoIcon icon, const QString &text)
{
    auto *row = new QWidget;
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);
    cells->addWidget(new KorvoIconView(icon, 18, [] { return QColor::fromRgba(KorvoColors::brand); }));
    cells->addWidget(new KorvoLabel(text, [] { return KorvoText::h3(); }), 1);
    return row;
}

QWidget *block(QWidget *heading, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (heading) {
        column->addWidget(heading);
    }
    column->addWidget(content);
    return box;
}

// The round badge of a party entry: the name's first letter upper-cased, else `fallback`.
QWidget *badge(const std::optional<QString> &name, QChar fallback)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    const QString letter = trimmed.isEmpty() ? QString(fallback) : trimmed.left(1).toUpper();
    auto *label = new KorvoLabel(
        letter, [] { return KorvoText::label().withWeight(700).withColor(QColor(Qt::white)); });
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(28, 28);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                             .arg(QColor::fromRgba(KorvoColors::brand).name()));
    return label;
}

// One party entry: its badge, its name, and under it the balance when it has one.
void partyRow(QHBoxLayout *row, const std::optional<QString> &name, QChar fallback, const QString &unnamedKey,
    std::optional<double> balance)
{
    row->addWidget(badge(name, fallback));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new KorvoLabel(name.value_or(l10n::text(unnamedKey)), [] { return KorvoText::body(); });
    texts->addWidget(title);
    if (balance && *balance != 0) {
        const QColor colour = partyBalanceColor(*balance);
        texts->addWidget(
            new KorvoLabel(l10n::text(u"balance") + QStringLiteral(": ") + number_text::fixed(*balance, 2),
                [colour] { return KorvoText::caption().withColor(colour); }));
    }
    row->addLayout(texts, 1);
}

// An entry of one icon and one text (walk-in, add new).
void plainRow(QHBoxLayout *row, KorvoIcon icon, const QString &text)
{
    row->addWidget(new KorvoIconView(icon, 18, [] { return QColor::fromRgba(KorvoColors::brand); }));
    row->addWidget(new KorvoLabel(text, [] { return KorvoText::body(); }), 1);
}

// The add dialogs store through the form, which selects the id the insert gives.
QCoro::Task<void> storeCustomer(std::shared_ptr<InvoiceCreationCubit> form, NewCustomerFields fields)
{
    auto adding = form->addNewCustomer(fields.address.value_or(QString()), fields.name, fields.phone);
    co_await std::move(adding);
}

QCoro::Task<void> storeSupplier(std::shared_ptr<InvoiceCreationCubit> form, NewSupplierFields fields)
{
    auto adding = form->addNewSupplier(fields.address.value_or(QString()),
        fields.companyName.value_or(QString()), fields.name, fields.phone);
    co_await std::move(adding);
}

QCoro::Task<void> selectCustomer(std::shared_ptr<InvoiceCreationCubit> form, std::optional<qint64> id)
{
    auto choosing = form->setCustomer(id);
    co_await std::move(choosing);
}

// The walk-in entry stands for no customer; its own value lets the drop-down show its hint
// while no customer is chosen.
QVariant walkInValue()
{
    return QVariant(QStringLiteral("walk-in"));
}

bool allows(WriteAction action)
{
    return WritePermissions::allows(action);
}

} // namespace checkout_party_section_cpp
} // namespace

PaymentMethodTile::PaymentMethodTile(InvoicePaymentMethod method, QWidget *parent)
    : QAbstractButton(parent)
    , m_method(method)
{
    setText(payment_method::displayName(method));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaymentMethodTile::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize PaymentMethodTile::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    return QSize(120, int(std::ceil(22 + 8 + 14 * scale * 1.5 + 20)));
}

void PaymentMethodTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgba(KorvoColors::brand);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_selected) {
        korvo_ui::paintBox(painter, box, 10, accent, accent.darker(120), 2.0);
    } else {
        korvo_ui::paintBox(painter, box, 10, KorvoColors::surface(),
            hasFocus() ? QColor::fromRgba(KorvoColors::brandBright) : KorvoColors::line(),
            hasFocus() ? 1.5 : 1.0);
    }
    const QColor ink = m_selected ? QColor(Qt::white) : KorvoColors::ink();
    const QRectF iconRect(box.left(), box.top() + 10, box.width(), 22);
    paintIcon(painter, paymentMethodIcon(m_method), iconRect, 22, ink);
    const QRectF textRect(
        box.left() + 6, iconRect.bottom() + 4, box.width() - 12, box.bottom() - iconRect.bottom() - 8);
    korvo_ui::drawText(painter, textRect, text(), KorvoText::label().withWeight(600),
        KorvoTextScale::fontScale(this), Qt::AlignCenter, ink);
}

CheckoutPartySection::CheckoutPartySection(
    std::shared_ptr<InvoiceCreationCubit> form, InvoiceTypeModel type, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_type(type)
{
    setObjectName(QStringLiteral("checkoutPartySection"));
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new KorvoCard(content, nullptr, { 16, 14, 16, 14 }));
    connect(m_form.get(), &InvoiceCreationCubit::stateChanged, this, [this] { render(); });
    render();
}

bool CheckoutPartySection::showsCustomer(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale
        || type == InvoiceTypeModel::Offer;
}

void CheckoutPartySection::clear()
{
    m_partyBlock = nullptr;
    m_dropdown = nullptr;
    m_locked = nullptr;
    m_supplierMissing = nullptr;
    m_tiles.clear();
    m_split = nullptr;
    m_vault = nullptr;
    discardLayoutItems(m_column);
}

void CheckoutPartySection::render()
{
    clear();
    const InvoiceCreationState &state = m_form->state();
    if (!state.isLoaded()) {
        m_column->addWidget(
            new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignCenter);
        return;
    }
    renderLoaded(*state.loaded);
}

void CheckoutPartySection::renderLoaded(const InvoiceCreationDataLoaded &loaded)
{
    m_partyBlock = buildPartyBlock(loaded);
    TourAnchor::attach(
        m_partyBlock, showsCustomer(m_type) ? tour_ids::checkoutCustomer : tour_ids::checkoutSupplier);
    m_column->addWidget(m_partyBlock);
    QWidget *payment = buildPaymentBlock(loaded);
    TourAnchor::attach(payment, tour_ids::checkoutPayment);
    m_column->addWidget(payment);
    QWidget *vault = buildVaultBlock(loaded);
    TourAnchor::attach(vault, tour_ids::checkoutVault);
    m_column->addWidget(vault);
}

bool CheckoutPartySection::customerLocked() const
{
    di::ServiceRegistry &registry = di::sl();
    return registry.isRegistered<CustomerLastPriceLookup>()
        && registry.get<CustomerLastPriceLookup>().appliesTo(invoice_type::value(m_type));
}

QVariant CheckoutPartySection::walkIn()
{
    return checkout_party_section_cpp::walkInValue();
}

bool CheckoutPartySection::entryMatches(const QVariant &value, const QString &search,
    const QHash<qint64, QString> &names, const QString &walkInName)
{
    if (search.isEmpty()) {
        return true;
    }
    const QString lower = search.toLower();
    if (value == checkout_party_section_cpp::walkInValue()) {
        return walkInName.toLower().contains(lower) || QStringLiteral("عميل").contains(lower)
            || QStringLiteral("زبون").contains(search) || QStringLiteral("customer").contains(lower);
    }
    return names.value(value.toLongLong()).toLower().contains(lower);
}

QWidget *CheckoutPartySection::buildPartyBlock(const InvoiceCreationDataLoaded &loaded)
{
    using namespace checkout_party_section_cpp;
    if (showsCustomer(m_type)) {
        return block(title(KorvoIcon::person, l10n::text(u"customer")), buildCustomerChoice(loaded));
    }
    return block(title(KorvoIcon::storefront, l10n::text(u"supplier")), buildSupplierChoice(loaded));
}

QWidget *CheckoutPartySection::buildCustomerChoice(const InvoiceCreationDataLoaded &loaded)
{
    using namespace checkout_party_section_cpp;
    if (customerLocked()) {
        std::optional<db::Customer> chosen;
        for (const db::Customer &customer : loaded.customers) {
            if (loaded.selectedCustomerId && customer.id == *loaded.selectedCustomerId) {
                chosen = customer;
            }
        }
        m_locked = new LockedCustomerCard(chosen);
        return m_locked;
    }
    QHash<qint64, QString> names;
    KorvoSearchableDropdown::Options options;
    options.hint = l10n::text(u"choose_customer");
    options.searchHint = l10n::text(u"search_customer");
    options.value = loaded.selectedCustomerId ? QVariant(*loaded.selectedCustomerId) : QVariant();
    options.entries.append({ walkInValue(),
        [](QHBoxLayout *row, bool) { plainRow(row, KorvoIcon::person, l10n::text(u"walk_in_customer")); } });
    if (allows(WriteAction::customerCreate)) {
        options.entries.append({ QVariant(qint64(-1)), [](QHBoxLayout *row, bool) {
                                    plainRow(row, KorvoIcon::personAdd, l10n::text(u"add_new_customer"));
                                } });
    }
    for (const db::Customer &customer : loaded.customers) {
        if (!names.contains(customer.id)) {
            names.insert(customer.id, customer.name.value_or(QString()));
        }
        const std::optional<QString> name = customer.name;
        const std::optional<double> balance = customer.balance;
        options.entries.append({ QVariant(customer.id), [name, balance](QHBoxLayout *row, bool) {
                                    partyRow(row, name, u'C', QStringLiteral("unnamed_customer"), balance);
                                } });
    }
    const QString walkIn = l10n::text(u"walk_in_customer");
    options.match = [names, walkIn](const QVariant &value, const QString &search) {
        return entryMatches(value, search, names, walkIn);
    };
    m_dropdown = new KorvoSearchableDropdown(options);
    m_dropdown->setObjectName(QStringLiteral("customerDropdown"));
    connect(m_dropdown, &KorvoSearchableDropdown::changed, this, &CheckoutPartySection::chooseCustomer);
    return m_dropdown;
}

QWidget *CheckoutPartySection::buildSupplierChoice(const InvoiceCreationDataLoaded &loaded)
{
    using namespace checkout_party_section_cpp;
    QHash<qint64, QString> names;
    KorvoSearchableDropdown::Options options;
    options.hint = l10n::text(u"choose_supplier");
    options.searchHint = l10n::text(u"search_supplier");
    options.value = loaded.selectedSupplierId ? QVariant(*loaded.selectedSupplierId) : QVariant();
    if (allows(WriteAction::supplierCreate)) {
        options.entries.append({ QVariant(qint64(-1)), [](QHBoxLayout *row, bool) {
                                    plainRow(row, KorvoIcon::addBusiness, l10n::text(u"add_new_supplier"));
                                } });
    }
    for (const db::Supplier &supplier : loaded.suppliers) {
        if (!names.contains(supplier.id)) {
            names.insert(supplier.id, supplier.name.value_or(QString()));
        }
        const std::optional<QString> name = supplier.name;
        options.entries.append({ QVariant(supplier.id), [name](QHBoxLayout *row, bool) {
                                    partyRow(
                                        row, name, u'S', QStringLiteral("unnamed_supplier"), std::nullopt);
                                } });
    }
    options.match = [names](const QVariant &value, const QString &search) {
        return entryMatches(value, search, names, QString());
    };
    m_dropdown = new KorvoSearchableDropdown(options);
    m_dropdown->setObjectName(QStringLiteral("supplierDropdown"));
    connect(m_dropdown, &KorvoSearchableDropdown::changed, this, &CheckoutPartySection::chooseSupplier);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_dropdown);
    if (!loaded.selectedSupplierId) {
        m_supplierMissing = new KorvoLabel(l10n::text(u"supplier_selection_required"),
            [] { return KorvoText::caption().withColor(QColor::fromRgba(KorvoColors::danger)); });
        m_supplierMissing->setObjectName(QStringLiteral("supplierMissing"));
        column->addWidget(m_supplierMissing);
    }
    return content;
}

void CheckoutPartySection::chooseCustomer(const QVariant &value)
{
    using namespace checkout_party_section_cpp;
    if (value != walkInValue() && value.toLongLong() == -1) {
        // The drop-down shows the form's choice again until the new customer is stored.
        render();
        std::shared_ptr<InvoiceCreationCubit> form = m_form;
        showAddCustomerDialog(
            this, [form](NewCustomerFields fields) { return storeCustomer(form, std::move(fields)); });
        return;
    }
    const std::optional<qint64> id
        = value == walkInValue() ? std::nullopt : std::optional<qint64>(value.toLongLong());
    qDebug() << "CheckoutPartySection: customer chosen" << (id ? *id : 0);
    if (id == m_form->selectedCustomerId()) {
        return;
    }
    startDetached(selectCustomer(m_form, id), QStringLiteral("CheckoutPartySection"));
}

void CheckoutPartySection::chooseSupplier(const QVariant &value)
{
    using namespace checkout_party_section_cpp;
    if (value.isNull()) {
        return;
    }
    if (value.toLongLong() == -1) {
        render();
        std::shared_ptr<InvoiceCreationCubit> form = m_form;
        showAddSupplierDialog(
            this, [form](NewSupplierFields fields) { return storeSupplier(form, std::move(fields)); });
        return;
    }
    qDebug() << "CheckoutPartySection: supplier chosen" << value.toLongLong();
    m_form->setSupplier(value.toLongLong());
    // A chosen supplier brings up the form's other messages, the vault's among them.
    validate();
}

QWidget *CheckoutPartySection::buildPaymentBlock(const InvoiceCreationDataLoaded &)
{
    using namespace checkout_party_section_cpp;
    auto *grid = new QWidget;
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);
    const bool split = m_form->splitMode();
    int index = 0;
    for (InvoicePaymentMethod method : m_form->offeredMethods()) {
        auto *tile = new PaymentMethodTile(method);
        tile->setSelected(!split && method == m_form->selectedPaymentMethod());
        connect(tile, &QAbstractButton::clicked, this, [this, method] {
            qDebug() << "Payment method tapped:" << payment_method::displayName(method);
            m_form->setPaymentMethod(method);
        });
        cells->addWidget(tile, index / 2, index % 2);
        m_tiles.append(tile);
        ++index;
    }
    if (m_form->canSplit()) {
        auto *splitTile = new SplitPaymentTile(split, false);
        connect(splitTile, &QAbstractButton::clicked, this, [this] { m_form->toggleSplitMode(); });
        cells->addWidget(splitTile, index / 2, index % 2);
        m_split = splitTile;
    }
    return block(title(KorvoIcon::wallet, l10n::text(u"payment_method_label")), grid);
}

QWidget *CheckoutPartySection::buildVaultBlock(const InvoiceCreationDataLoaded &loaded)
{
    KorvoSelect::Options options;
    options.label = l10n::text(u"cash_vault_label");
    options.hintText = l10n::text(u"choose_cash_vault");
    for (const db::CashVault &vault : loaded.cashVaults) {
        options.items.append({ QVariant(vault.id), vault.name, KorvoIcon::wallet });
    }
    options.value = loaded.selectedVaultId ? QVariant(*loaded.selectedVaultId) : QVariant();
    if (m_validated && !loaded.selectedVaultId) {
        options.errorText = l10n::text(u"cash_vault_selection_required");
    }
    m_vault = new KorvoSelect(options);
    m_vault->setObjectName(QStringLiteral("vault"));
    connect(m_vault, &KorvoSelect::changed, this, [this](const QVariant &value) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        if (ok) {
            m_form->setVault(id);
        }
    });
    return checkout_party_section_cpp::block(nullptr, m_vault);
}

bool CheckoutPartySection::validate()
{
    m_validated = true;
    const bool valid = m_form->selectedVaultId().has_value();
    if (m_vault) {
        KorvoSelect::Options options = m_vault->options();
        options.errorText = valid ? QString() : l10n::text(u"cash_vault_selection_required");
        m_vault->setOptions(options);
    }
    return valid;
}

} // namespace korvo
