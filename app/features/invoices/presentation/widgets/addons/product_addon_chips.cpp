#include "features/invoices/presentation/widgets/addons/product_addon_chips.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

namespace product_addon_chips_cpp {

constexpr double kStepSide = 22;

KorvoTextStyle nameStyle()
{
    return KorvoText::body().withSize(13).withWeight(700);
}

KorvoTextStyle priceStyle()
{
    return KorvoText::body().withSize(11).withWeight(800);
}

} // namespace product_addon_chips_cpp

AddonSectionTitle::AddonSectionTitle(std::optional<db::ProductAddonGroup> group, QWidget *parent)
    : QWidget(parent)
    , m_group(std::move(group))
{
}

QString AddonSectionTitle::title() const
{
    return m_group ? m_group->name : l10n::text(u"addon_group_none");
}

QString AddonSectionTitle::caption() const
{
    return m_group ? addon_picks::ruleLabel(m_group) : QString();
}

QSize AddonSectionTitle::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    return QSize(200, int(22 * scale));
}

void AddonSectionTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle title = KorvoText::body().withSize(13).withWeight(800).withColor(KorvoColors::ink());
    const double titleWidth = std::min<double>(korvo_ui::textWidth(this->title(), title, scale) + 2, width());
    korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(0, 0, titleWidth, height())), this->title(), title,
        scale, Qt::AlignVCenter | Qt::AlignLeading);
    if (m_group) {
        // Required groups stand out from optional ones.
        const QColor colour = m_group->isRequired ? KorvoColors::errorInk() : KorvoColors::ink3();
        korvo_ui::drawText(p,
            korvo_ui::mirrored(this, QRectF(titleWidth + 8, 0, width() - titleWidth - 8, height())),
            caption(), KorvoText::caption().withSize(11).withColor(colour), scale,
            Qt::AlignVCenter | Qt::AlignLeading);
    }
}

AddonChip::AddonChip(
    db::ProductAddon addon, std::optional<double> quantity, bool showStepper, QWidget *parent)
    : QAbstractButton(parent)
    , m_addon(std::move(addon))
    , m_quantity(quantity)
    , m_showStepper(showStepper)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(m_addon.name);
}

void AddonChip::setQuantity(std::optional<double> quantity)
{
    if (m_quantity == quantity) {
        return;
    }
    m_quantity = quantity;
    updateGeometry();
    update();
}

double AddonChip::textBlockWidth() const
{
    using namespace product_addon_chips_cpp;
    const double scale = KorvoTextScale::fontScale(this);
    return std::max(korvo_ui::textWidth(m_addon.name, nameStyle(), scale),
        korvo_ui::textWidth(addon_picks::priceLabel(m_addon.price), priceStyle(), scale));
}

QSize AddonChip::sizeHint() const
{
    using namespace product_addon_chips_cpp;
    const double scale = KorvoTextScale::fontScale(this);
    double w = 12 + 18 + 8 + textBlockWidth() + 12;
    if (stepperShown()) {
        w += 8 + kStepSide * 2 + 28;
    }
    return QSize(int(std::ceil(w)), int(44 * scale));
}

QRect AddonChip::minusRect() const
{
    using namespace product_addon_chips_cpp;
    if (!stepperShown()) {
        return {};
    }
    const QRectF r(width() - 12 - kStepSide * 2 - 28, (height() - kStepSide) / 2, kStepSide, kStepSide);
    return korvo_ui::mirrored(this, r).toRect();
}

QRect AddonChip::plusRect() const
{
    using namespace product_addon_chips_cpp;
    if (!stepperShown()) {
        return {};
    }
    const QRectF r(width() - 12 - kStepSide, (height() - kStepSide) / 2, kStepSide, kStepSide);
    return korvo_ui::mirrored(this, r).toRect();
}

void AddonChip::paintEvent(QPaintEvent *)
{
    using namespace product_addon_chips_cpp;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = KorvoTextScale::fontScale(this);
    const bool picked = m_quantity.has_value();
    const QColor accent = QColor::fromRgba(KorvoColors::brand);
    const QColor ink = picked ? QColor(Qt::white) : KorvoColors::ink();
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12,
        picked ? accent : KorvoColors::withOpacity(accent, 0.06),
        picked ? accent : KorvoColors::withOpacity(accent, 0.3));
    if (hasFocus()) {
        korvo_ui::paintBox(p, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11, Qt::transparent,
            KorvoColors::accent600(), 2);
    }
    paintIcon(p, picked ? KorvoIcon::checkCircle : KorvoIcon::add,
        korvo_ui::mirrored(this, QRectF(12, 0, 18, height())), 18, ink);
    const double textX = 12 + 18 + 8;
    const double textW = textBlockWidth();
    korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(textX, 4, textW, height() / 2.0 - 2)), m_addon.name,
        nameStyle().withColor(ink), scale, Qt::AlignBottom | Qt::AlignLeading);
    korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(textX, height() / 2.0, textW, height() / 2.0 - 4)),
        addon_picks::priceLabel(m_addon.price),
        priceStyle().withColor(picked ? QColor(255, 255, 255, 220) : QColor::fromRgba(KorvoColors::success)),
        scale, Qt::AlignTop | Qt::AlignLeading);
    if (stepperShown()) {
        const QRectF minus = minusRect();
        const QRectF plus = plusRect();
        for (const QRectF &r : { minus, plus }) {
            korvo_ui::paintBox(p, r, kStepSide / 2, QColor(255, 255, 255, 50));
        }
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(
            QLineF(minus.center().x() - 5, minus.center().y(), minus.center().x() + 5, minus.center().y()));
        p.drawLine(
            QLineF(plus.center().x() - 5, plus.center().y(), plus.center().x() + 5, plus.center().y()));
        p.drawLine(
            QLineF(plus.center().x(), plus.center().y() - 5, plus.center().x(), plus.center().y() + 5));
        const QRectF between = minus.united(plus).adjusted(kStepSide, 0, -kStepSide, 0);
        korvo_ui::drawText(p, between, quantity_formatter::formatQuantity(*m_quantity),
            KorvoText::body().withSize(12).withWeight(800).withColor(Qt::white), scale, Qt::AlignCenter);
    }
}

void AddonChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    setDown(false);
    if (stepperShown() && minusRect().contains(at)) {
        Q_EMIT quantityChanged(*m_quantity - 1);
    } else if (stepperShown() && plusRect().contains(at)) {
        Q_EMIT quantityChanged(*m_quantity + 1);
    } else {
        Q_EMIT tapped();
    }
    event->accept();
}

void AddonChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT tapped();
        return;
    }
    if (stepperShown() && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        Q_EMIT quantityChanged(*m_quantity + (event->key() == Qt::Key_Plus ? 1 : -1));
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

ProductAddonChips::ProductAddonChips(
    std::vector<addon_picks::Entry> entries, addon_picks::Picks selected, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_selected(std::move(selected))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const addon_picks::Section &section : addon_picks::sections(m_entries)) {
        column->addWidget(new AddonSectionTitle(section.group, this));
        column->addSpacing(8);
        auto *wrap = new QWidget(this);
        auto *flow = new WrapLayout(8, 8, wrap);
        const bool stepper = !addon_picks::isSingleChoice(section.group);
        for (const db::ProductAddon &addon : section.addons) {
            const auto it = m_selected.find(addon.id);
            auto *chip = new AddonChip(addon,
                it == m_selected.end() ? std::nullopt : std::optional<double>(it->second), stepper, wrap);
            flow->addWidget(chip);
            m_chips.append(chip);
            const QString id = addon.id;
            connect(chip, &AddonChip::tapped, this,
                [this, id] { Q_EMIT changed(addon_picks::tap(m_entries, m_selected, id)); });
            connect(chip, &AddonChip::quantityChanged, this,
                [this, id](double q) { Q_EMIT changed(addon_picks::setQuantity(m_selected, id, q)); });
        }
        column->addWidget(wrap);
        column->addSpacing(12);
    }
}

void ProductAddonChips::setSelected(addon_picks::Picks selected)
{
    m_selected = std::move(selected);
    for (AddonChip *chip : m_chips) {
        const auto it = m_selected.find(chip->addon().id);
        chip->setQuantity(it == m_selected.end() ? std::nullopt : std::optional<double>(it->second));
    }
}

AddonChip *ProductAddonChips::chip(const QString &addonId) const
{
    for (AddonChip *c : m_chips) {
        if (c->addon().id == addonId) {
            return c;
        }
    }
    return nullptr;
}

} // namespace korvo
