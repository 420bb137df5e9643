#include "features/invoices/presentation/widgets/cart/cart_line_edit_dialog.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace korvo {

namespace {
namespace cart_line_edit_detail {

bool sameLevel(const std::optional<CartLinePriceLevelOption> &a, const std::optional<qint64> &b)
{
    return (a ? std::optional<qint64>(a->id) : std::nullopt) == b;
}

std::optional<qint64> lineLevelId(const CartItemModel &line)
{
    return line.productPrice ? line.productPrice->priceLevelId : std::nullopt;
}

QWidget *section(const QString &title, KorvoIcon icon, const QList<QtyChoiceChip *> &chips)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    auto *glyph = TintedIconButton::glyph(icon, KorvoColors::ink2(), 20);
    header->addWidget(glyph);
    header->addWidget(new KorvoLabel(title,
                          [] { return KorvoText::label().withWeight(700).withColor(KorvoColors::ink2()); }),
        1);
    column->addLayout(header);
    auto *chipsBox = new QWidget;
    auto *wrap = new WrapLayout(10, 10, chipsBox);
    for (QtyChoiceChip *chip : chips) {
        wrap->addWidget(chip);
    }
    column->addWidget(chipsBox);
    return box;
}

} // namespace cart_line_edit_detail
} // namespace

CartLineEditForm::CartLineEditForm(CartLineEditInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    namespace d = cart_line_edit_detail;
    setObjectName(QStringLiteral("cartLineEditForm"));
    const CartItemModel &line = m_inputs.line;
    const qint64 lineUnit = line.unit ? line.unit->id : 0;
    m_unit = m_inputs.units.empty() ? CartLineUnitOption {} : m_inputs.units.front();
    for (const CartLineUnitOption &u : m_inputs.units) {
        if (u.id == lineUnit) {
            m_unit = u;
        }
    }
    for (const CartLinePriceLevelOption &l : m_inputs.levels) {
        if (d::sameLevel(l, d::lineLevelId(line))) {
            m_level = l;
        }
    }
    m_suggested = line.unitPrice;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_inputs.units.size() > 1) {
        for (const CartLineUnitOption &u : m_inputs.units) {
            const std::optional<QString> badge = std::abs(u.factor - 1) > 1e-9
                ? std::optional<QString>(quantity_formatter::formatQuantity(u.factor) + u'x')
                : std::nullopt;
            m_unitChips.append(new QtyChoiceChip(
                u.name, KorvoIcon::inventory, false, [this, u] { pick(u, m_level); }, badge));
        }
        column->addWidget(d::section(l10n::text(QStringLiteral("unit")), KorvoIcon::inventory, m_unitChips));
    }
    if (!m_inputs.levels.empty()) {
        m_levelChips.append(new QtyChoiceChip(l10n::text(QStringLiteral("default_price")), KorvoIcon::money,
            false, [this] { pick(m_unit, std::nullopt); }));
        for (const CartLinePriceLevelOption &l : m_inputs.levels) {
            m_levelChips.append(
                new QtyChoiceChip(l.name, KorvoIcon::money, false, [this, l] { pick(m_unit, l); }));
        }
        column->addWidget(
            d::section(l10n::text(QStringLiteral("price_level")), KorvoIcon::money, m_levelChips));
    }
    KorvoTextField::Options price;
    price.label = l10n::text(QStringLiteral("unit_price"));
    price.prefixIcon = KorvoIcon::money;
    price.tabular = true;
    price.enabled = m_inputs.canType;
    if (!m_inputs.canType) {
        price.helpText = l10n::text(QStringLiteral("selling_price_locked"));
    }
    m_price = new KorvoTextField(price, this);
    m_price->setObjectName(QStringLiteral("cartLineEditPrice"));
    m_price->setText(number_text::fixed(line.unitPrice, 2));
    connect(m_price, &KorvoTextField::submitted, this, &CartLineEditForm::save);
    column->addWidget(m_price);

    m_cancel = new KorvoButton(
        l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_save = new KorvoButton(
        l10n::text(QStringLiteral("save")), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setLeadingIcon(KorvoIcon::check);
    connect(m_cancel, &QAbstractButton::clicked, this, &CartLineEditForm::cancelled);
    connect(m_save, &QAbstractButton::clicked, this, &CartLineEditForm::save);
    refresh();
}

void CartLineEditForm::refresh()
{
    for (int i = 0; i < m_unitChips.size(); ++i) {
        m_unitChips[i]->setChosen(m_inputs.units[size_t(i)].id == m_unit.id);
    }
    for (int i = 0; i < m_levelChips.size(); ++i) {
        const bool chosen = i == 0 ? !m_level : (m_level && m_level->id == m_inputs.levels[size_t(i - 1)].id);
        m_levelChips[i]->setChosen(chosen);
    }
    KorvoTextField::Options options = m_price->options();
    options.errorText = m_saveError;
    m_price->setOptions(options);
    m_save->setEnabled(!m_saving);
    refitModal(this);
}

void CartLineEditForm::pick(
    const CartLineUnitOption &unit, const std::optional<CartLinePriceLevelOption> &level)
{
    m_unit = unit;
    m_level = level;
    m_saveError.clear();
    if (m_inputs.suggest) {
        m_suggested = m_inputs.suggest(unit, level);
        m_price->setText(number_text::fixed(m_suggested, 2));
    }
    refresh();
}

void CartLineEditForm::save()
{
    if (m_saving) {
        return;
    }
    const CartItemModel &line = m_inputs.line;
    // The unit price reads with a point, as everywhere on the cart line.
    const std::optional<double> price
        = number_text::parseReal(m_price->text(), number_text::DecimalMarks::pointOnly);
    if (!price) {
        return;
    }
    const qint64 lineUnit = line.unit ? line.unit->id : 0;
    if (m_unit.id == lineUnit
        && cart_line_edit_detail::sameLevel(m_level, cart_line_edit_detail::lineLevelId(line))
        && std::abs(*price - line.unitPrice) < 0.0001) {
        Q_EMIT done();
        return;
    }
    if (!m_inputs.changeUnitAndPrice) {
        return;
    }
    m_saving = true;
    refresh();
    const CartLineEditChoice choice { m_unit, m_level, *price, std::abs(*price - m_suggested) > 0.0001 };
    startDetached(runSave(choice), QStringLiteral("CartLineEditForm: save"));
}

QCoro::Task<void> CartLineEditForm::runSave(CartLineEditChoice choice)
{
    QPointer<CartLineEditForm> self(this);
    auto change = m_inputs.changeUnitAndPrice;
    QCoro::Task<std::optional<QString>> task = change(choice);
    const std::optional<QString> refusal = co_await std::move(task);
    if (!self) {
        co_return;
    }
    if (!refusal) {
        Q_EMIT self->done();
        co_return;
    }
    self->m_saving = false;
    self->m_saveError = *refusal;
    self->refresh();
}

CartLineEditInputs cartLineEditInputs(CartItemModel line, CartLineEditOptions options,
    std::function<QCoro::Task<std::optional<QString>>(CartLineEditChoice)> changeUnitAndPrice,
    std::shared_ptr<const CartFx> fx)
{
    CartLineEditInputs inputs;
    inputs.canType = SellingPriceEdit::allowed(line.invoiceType);
    inputs.units = std::move(options.units);
    inputs.levels = std::move(options.levels);
    inputs.suggest = [line, lastPrices = std::move(options.lastPrices), fx](const CartLineUnitOption &unit,
                         const std::optional<CartLinePriceLevelOption> &level) {
        return cart_line_options::suggestCartLinePrice(line, unit, level, lastPrices, fx.get());
    };
    inputs.line = std::move(line);
    inputs.changeUnitAndPrice = std::move(changeUnitAndPrice);
    return inputs;
}

KorvoModal *showCartLineEditDialog(QWidget *anchor, CartLineEditInputs inputs)
{
    if (!inputs.line.product || !inputs.line.id) {
        return nullptr;
    }
    const QString title = inputs.line.displayName();
    auto *form = new CartLineEditForm(std::move(inputs));
    KorvoModal *modal = nullptr;
    if (prefersSheet(anchor)) {
        auto *actions = new QHBoxLayout;
        actions->addWidget(form->cancelButton(), 1);
        actions->addWidget(form->saveButton(), 2);
        static_cast<QVBoxLayout *>(form->layout())->addSpacing(12);
        static_cast<QVBoxLayout *>(form->layout())->addLayout(actions);
        auto *heading = new KorvoLabel(title, [] { return KorvoText::h3().withColor(KorvoColors::ink()); });
        modal = openSheetModal(anchor, new SheetFrame(heading, form), 420);
    } else {
        KorvoDialogCard::Options options;
        options.title = title;
        options.icon = KorvoIcon::tune;
        options.body = form;
        options.actions = { form->cancelButton(), form->saveButton() };
        options.maxWidth = 560;
        options.scrollable = true;
        modal = openDialogCard(anchor, options);
    }
    if (!modal) {
        return nullptr;
    }
    QPointer<KorvoModal> guard(modal);
    QObject::connect(form, &CartLineEditForm::done, modal, [guard] {
        if (guard) {
            guard->finish(1);
        }
    });
    QObject::connect(form, &CartLineEditForm::cancelled, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    return modal;
}

} // namespace korvo

namespace korvo {

QCoro::Task<void> showCartLineEditDialog(QWidget *anchor, db::AppDatabase &database,
    CustomerLastPriceLookup *lookup, CartItemModel line, std::optional<qint64> customerId,
    std::function<QCoro::Task<std::optional<QString>>(CartLineEditChoice)> changeUnitAndPrice,
    std::shared_ptr<const CartFx> fx)
{
    if (!line.product || !line.id) {
        co_return;
    }
    QPointer<QWidget> screen(anchor);
    auto load = cart_line_options::forLine(database, lookup, line, customerId);
    CartLineEditOptions options = co_await std::move(load);
    if (!screen) {
        co_return;
    }
    CartLineEditInputs inputs = cartLineEditInputs(
        std::move(line), std::move(options), std::move(changeUnitAndPrice), std::move(fx));
    QPointer<KorvoModal> modal = showCartLineEditDialog(screen, std::move(inputs));
    if (!modal) {
        co_return;
    }
    auto closed = qCoro(modal.data(), &KorvoModal::finished);
    co_await std::move(closed);
}

} // namespace korvo
