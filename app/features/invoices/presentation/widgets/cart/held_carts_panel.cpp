#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace held_carts_panel_detail {

// One held cart: a tinted row with its total, lines and time, then delete and restore. A tap
// anywhere else on the row restores too.
class HeldCartRow : public QWidget {
public:
    explicit HeldCartRow(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
            m_onTap();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12,
            KorvoColors::surface2(), KorvoColors::line(), 1);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace held_carts_panel_detail
} // namespace

HeldCartsPanel::HeldCartsPanel(bool canHoldCurrent, HeldCartsPanelActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("heldCartsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_hold = new KorvoButton(l10n::text(QStringLiteral("held_cart_hold_current")),
        KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_hold->setObjectName(QStringLiteral("holdCurrent"));
    m_hold->setLeadingIcon(KorvoIcon::pauseCircle);
    m_hold->setFullWidth(true);
    connect(m_hold, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onHoldCurrent) {
            m_actions.onHoldCurrent();
        }
    });
    column->addWidget(m_hold);
    m_empty = new KorvoLabel(l10n::text(QStringLiteral("held_carts_empty")),
        [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    auto *scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    setCanHoldCurrent(canHoldCurrent);
    setCarts({});
}

void HeldCartsPanel::setCanHoldCurrent(bool canHold)
{
    m_hold->setEnabled(canHold);
}

void HeldCartsPanel::setCarts(const std::vector<HeldCartSummary> &carts)
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Later: the tap that changed the list may still be running in the row.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_restore.clear();
    m_delete.clear();
    m_subtitles.clear();
    m_empty->setVisible(carts.empty());
    for (const HeldCartSummary &cart : carts) {
        const QString id = cart.heldCartId;
        auto *row = new held_carts_panel_detail::HeldCartRow([this, id] {
            if (m_actions.onRestore) {
                m_actions.onRestore(id);
            }
        });
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 8, 8);
        line->setSpacing(8);
        auto *clock = new KorvoIconView(KorvoIcon::schedule, 22, [] { return QColor(0xFF4169E1); });
        line->addWidget(clock);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *total = new CurrencyText(cart.total, true);
        total->setStyleFn([] { return KorvoText::body().withWeight(800).withColor(KorvoColors::ink()); });
        texts->addWidget(total);
        const QString subtitle
            = l10n::text(QStringLiteral("held_cart_lines"), { QString::number(cart.lineCount) })
            + QStringLiteral(" · ") + cart.heldAt.toString(QStringLiteral("HH:mm"));
        texts->addWidget(
            new KorvoLabel(subtitle, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
        m_subtitles.append(subtitle);
        line->addLayout(texts, 1);
        auto *restore = new KorvoButton(l10n::text(QStringLiteral("held_cart_restore")),
            KorvoButtonVariant::ghost, KorvoButtonSize::small);
        connect(restore, &QAbstractButton::clicked, this, [this, id] {
            if (m_actions.onRestore) {
                m_actions.onRestore(id);
            }
        });
        auto *remove
            = new TintedIconButton(KorvoIcon::deleteOutline, QColor::fromRgba(KorvoColors::danger), 32);
        remove->setToolTip(l10n::text(QStringLiteral("held_cart_delete")));
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            if (m_actions.onDelete) {
                m_actions.onDelete(id);
            }
        });
        line->addWidget(remove);
        line->addWidget(restore);
        m_rows->addWidget(row);
        m_restore.append(restore);
        m_delete.append(remove);
    }
    m_rows->addStretch(1);
}

KorvoModal *showHeldCartsPanel(QWidget *anchor, HeldCartsPanel *panel, bool asDialog)
{
    if (asDialog) {
        KorvoDialogCard::Options options;
        options.title = l10n::text(QStringLiteral("held_carts_title"));
        options.icon = KorvoIcon::pauseCircle;
        options.body = panel;
        options.maxWidth = 520;
        options.showClose = true;
        panel->setMinimumHeight(240);
        return openDialogCard(anchor, options);
    }
    auto *title = new KorvoLabel(l10n::text(QStringLiteral("held_carts_title")),
        [] { return KorvoText::h3().withColor(KorvoColors::ink()); });
    auto *sheet = new SheetFrame(title, panel);
    if (const QWidget *window = anchor ? anchor->window() : nullptr) {
        sheet->setMaximumHeight(int(window->height() * 0.75));
    }
    return openSheetModal(anchor, sheet, 420);
}

} // namespace korvo
