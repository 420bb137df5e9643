#include "features/invoices/presentation/pages/desktop_pos/pos_quick_actions_bar.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_dialog.h"
#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace korvo {

namespace {
namespace pos_quick_actions_bar_cpp {

constexpr int kButtonHeight = 36;
constexpr int kGap = 6;

QString posTooltip(PosQuickAction action, InvoiceTypeModel type)
{
    const QString title = l10n::text(pos_quick_action::titleKey(action, type));
    switch (action) {
    case PosQuickAction::switchInvoice:
        return l10n::text(pos_quick_action::labelKey(action, type)) + QLatin1Char('\n')
            + l10n::text(u"pos_quick_actions.switch_hint");
    case PosQuickAction::product:
        return pos_shortcut::withKeyHint(title, PosShortcut::newProduct);
    default:
        return title;
    }
}

} // namespace pos_quick_actions_bar_cpp
} // namespace

namespace pos_quick_action_view {

KorvoIcon iconOf(PosQuickAction action, InvoiceTypeModel type)
{
    const bool purchase = pos_quick_action::isPurchaseScreen(type);
    switch (action) {
    case PosQuickAction::switchInvoice:
        return purchase ? KorvoIcon::storefront : KorvoIcon::inventory;
    case PosQuickAction::collect:
        return KorvoIcon::arrowSouthWest;
    case PosQuickAction::paySupplier:
        return KorvoIcon::arrowNorthEast;
    case PosQuickAction::expense:
        return KorvoIcon::wallet;
    case PosQuickAction::product:
        return KorvoIcon::add;
    case PosQuickAction::party:
        return purchase ? KorvoIcon::addBusiness : KorvoIcon::personAdd;
    }
    return KorvoIcon::none;
}

} // namespace pos_quick_action_view

PosQuickActionButton::PosQuickActionButton(
    PosQuickAction action, InvoiceTypeModel type, bool labeled, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action)
    , m_type(type)
    , m_labeled(labeled)
    , m_label(l10n::text(pos_quick_action::labelKey(action, type)))
{
    setObjectName(QStringLiteral("quickAction"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(pos_quick_actions_bar_cpp::posTooltip(action, type));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont PosQuickActionButton::labelFont()
{
    return KorvoText::label().withSize(12.5).withWeight(600).font();
}

QSize PosQuickActionButton::sizeHint() const
{
    using namespace pos_quick_actions_bar_cpp;
    if (!m_labeled) {
        return { kButtonHeight, kButtonHeight };
    }
    const double text = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_label));
    return { int(text) + 44, kButtonHeight };
}

void PosQuickActionButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PosQuickActionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PosQuickActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = pos_quick_action::tone(m_action, m_type);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, KorvoColors::withOpacity(tone, m_hovered ? 0.18 : 0.10));
    const KorvoIcon icon = pos_quick_action_view::iconOf(m_action, m_type);
    if (!m_labeled) {
        paintIcon(painter, icon, QRectF(rect()), 18, tone);
        return;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconRect(rtl ? width() - 10 - 18 : 10, (height() - 18) / 2.0, 18, 18);
    paintIcon(painter, icon, iconRect, 18, tone);
    const QRectF textRect = rtl ? QRectF(10, 0, width() - 10 - 18 - 6 - 10, height())
                                : QRectF(10 + 18 + 6, 0, width() - 10 - 18 - 6 - 10, height());
    painter.setFont(labelFont());
    painter.setPen(tone);
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_label);
}

PosQuickActionsBar::PosQuickActionsBar(InvoiceTypeModel type, std::vector<PosQuickAction> actions,
    std::function<void(PosQuickAction)> onAction, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_actions(std::move(actions))
    , m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("posQuickActionsBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(pos_quick_actions_bar_cpp::kGap);
    setFixedHeight(pos_quick_actions_bar_cpp::kButtonHeight);
}

QSize PosQuickActionsBar::sizeHint() const
{
    return { int(pos_quick_action::labeledWidth(labelWidths())) + 17,
        pos_quick_actions_bar_cpp::kButtonHeight };
}

std::vector<double> PosQuickActionsBar::labelWidths() const
{
    const QFontMetricsF metrics(PosQuickActionButton::labelFont());
    std::vector<double> widths;
    for (const PosQuickAction action : m_actions) {
        widths.push_back(metrics.horizontalAdvance(l10n::text(pos_quick_action::labelKey(action, m_type))));
    }
    return widths;
}

QList<PosQuickActionButton *> PosQuickActionsBar::buttons() const
{
    return findChildren<PosQuickActionButton *>();
}

void PosQuickActionsBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const pos_quick_action::PosBarFit fit = pos_quick_action::fitBar(width(), labelWidths());
    if (!m_laidOut || fit != m_fit) {
        layOut(fit);
    }
}

void PosQuickActionsBar::layOut(pos_quick_action::PosBarFit fit)
{
    using F = pos_quick_action::PosBarFit;
    m_fit = fit;
    m_laidOut = true;
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_menu = nullptr;
    if (fit == F::none) {
        return;
    }
    // The row sits at the end edge, followed by a thin divider.
    m_row->addStretch(1);
    if (fit == F::menu) {
        auto *trigger = new PosQuickActionButton(PosQuickAction::switchInvoice, m_type, false);
        trigger->setToolTip(l10n::text(u"quick_actions"));
        m_menu = new KorvoMenu(trigger, menuEntries(), this);
        m_menu->setObjectName(QStringLiteral("quickActionsMenu"));
        m_menu->setToolTip(l10n::text(u"quick_actions"));
        m_row->addWidget(m_menu);
    } else {
        for (const PosQuickAction action : m_actions) {
            auto *button = new PosQuickActionButton(action, m_type, fit == F::labeled, this);
            connect(button, &QAbstractButton::clicked, this, [this, action] {
                if (m_onAction) {
                    m_onAction(action);
                }
            });
            m_row->addWidget(button);
        }
    }
    m_row->addSpacing(8 - pos_quick_actions_bar_cpp::kGap);
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("quickActionsDivider"));
    divider->setFixedSize(1, 24);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, KorvoColors::line());
    divider->setPalette(palette);
    m_row->addWidget(divider, 0, Qt::AlignVCenter);
    m_row->addSpacing(8 - pos_quick_actions_bar_cpp::kGap);
}

QList<KorvoMenuEntry> PosQuickActionsBar::menuEntries()
{
    QList<KorvoMenuEntry> entries;
    QPointer<PosQuickActionsBar> self(this);
    for (const PosQuickAction action : m_actions) {
        entries.append(KorvoMenuEntry::item(pos_quick_action_view::iconOf(action, m_type),
            l10n::text(pos_quick_action::titleKey(action, m_type)), [self, action] {
                if (self && self->m_onAction) {
                    self->m_onAction(action);
                }
            }));
    }
    return entries;
}

} // namespace korvo
