#include "features/invoices/presentation/pages/desktop_pos/pos_shortcuts_dialog.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/wrap_layout.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace pos_shortcuts_dialog_cpp {

constexpr int kRowWidth = 250;

QWidget *shortcutRow(PosShortcut shortcut)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("shortcutRow"));
    row->setFixedWidth(kRowWidth);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *cells = new QHBoxLayout;
    cells->setContentsMargins(0, 9, 0, 9);
    cells->setSpacing(8);
    auto *label = new KorvoLabel(
        l10n::text(pos_shortcut::labelKey(shortcut)), [] { return KorvoText::body().withSize(13); });
    label->setObjectName(QStringLiteral("label"));
    cells->addWidget(label, 1);
    auto *badge = new KeyHintBadge(shortcut, QColor::fromRgba(KorvoColors::brand));
    badge->setAlways(true);
    cells->addWidget(badge);
    column->addLayout(cells);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, KorvoColors::lineSoft());
    line->setPalette(palette);
    column->addWidget(line);
    return row;
}

} // namespace pos_shortcuts_dialog_cpp
} // namespace

PosShortcutsPanel::PosShortcutsPanel(
    std::set<PosShortcut> hidden, printing::InvoiceSettingsService *settings, QWidget *parent)
    : QWidget(parent)
{
    using namespace pos_shortcuts_dialog_cpp;
    setObjectName(QStringLiteral("posShortcutsDialog"));
    setMaximumSize(560, 620);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new TintedIconButton(KorvoIcon::tune, QColor::fromRgba(KorvoColors::brand), 36);
    icon->setFocusPolicy(Qt::NoFocus);
    header->addWidget(icon);
    auto *title = new KorvoLabel(
        l10n::text(u"pos_shortcuts_title"), [] { return KorvoText::h3().withSize(17).withWeight(700); });
    title->setObjectName(QStringLiteral("title"));
    header->addWidget(title, 1);
    auto *close = new TintedIconButton(KorvoIcon::close, KorvoColors::ink2(), 32);
    close->setPlain(true);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(l10n::text(u"close"));
    connect(close, &QAbstractButton::clicked, this, &PosShortcutsPanel::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(12);

    auto *flow = new QWidget;
    auto *wrap = new WrapLayout(16, 0, flow);
    for (const PosShortcut shortcut : pos_shortcut::all()) {
        if (hidden.count(shortcut) > 0) {
            continue;
        }
        m_rows.push_back(shortcut);
        wrap->addWidget(shortcutRow(shortcut));
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(flow);
    scroll->viewport()->setAutoFillBackground(false);
    flow->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addSpacing(8);

    // The dialog's own badges always show, so switching hints off here changes only the screen.
    const bool on = settings ? settings->notifiers().posShortcutHints() : true;
    auto *toggleRow = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        new KorvoLabel(l10n::text(u"pos_show_shortcut_hints"), [] { return KorvoText::body(); }));
    auto *desc
        = new KorvoLabel(l10n::text(u"pos_show_shortcut_hints_desc"), [] { return KorvoText::caption(); });
    desc->setWrap(true, 2);
    texts->addWidget(desc);
    toggleRow->addLayout(texts, 1);
    m_toggle = new KorvoToggle(on);
    m_toggle->setObjectName(QStringLiteral("hintsToggle"));
    toggleRow->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addLayout(toggleRow);
    QPointer<KorvoToggle> toggle = m_toggle;
    connect(m_toggle, &KorvoToggle::changeRequested, this, [settings, toggle](bool value) {
        if (toggle) {
            toggle->setValue(value);
        }
        if (settings) {
            startDetached(settings->setShowPosShortcutHints(value), QStringLiteral("PosShortcutsPanel"));
        }
    });
}

QSize PosShortcutsPanel::sizeHint() const
{
    return { 560, 620 };
}

void PosShortcutsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, KorvoColors::surface());
}

KorvoModal *showPosShortcutsDialog(QWidget *anchor, std::set<PosShortcut> hidden,
    printing::InvoiceSettingsService *settings, std::function<void()> onClosed)
{
    auto *panel = new PosShortcutsPanel(std::move(hidden), settings);
    KorvoModal *modal = KorvoModal::open(anchor, panel);
    QPointer<KorvoModal> guard(modal);
    QObject::connect(panel, &PosShortcutsPanel::closeRequested, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    if (onClosed) {
        QObject::connect(modal, &KorvoModal::finished, modal, [onClosed](std::optional<int>) { onClosed(); });
    }
    return modal;
}

} // namespace korvo
