#include "design/statement/entry_card_shell.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_style.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace entry_card_shell {

constexpr int kShadowRoom = 2;
constexpr double kRadius = 16;
constexpr int kMoreWidth = 48;

class Rule : public QWidget {
public:
    Rule(bool vertical, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        if (vertical) {
            setFixedWidth(1);
        } else {
            setFixedHeight(1);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), KorvoColors::lineSoft()); }
};

// The content of the card as one click target; a press shades it.
class TapArea : public QAbstractButton {
public:
    TapArea(QWidget *content, std::function<void()> onTap, QWidget *parent)
        : QAbstractButton(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 12);
        if (content) {
            layout->addWidget(content);
        }
        setFocusPolicy(onTap ? Qt::StrongFocus : Qt::NoFocus);
        if (onTap) {
            setCursor(Qt::PointingHandCursor);
            connect(this, &QAbstractButton::clicked, this, std::move(onTap));
        }
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (isDown()) {
            QPainter(this).fillRect(rect(), KorvoColors::withOpacity(KorvoColors::ink(), 0.05));
        }
    }
};

} // namespace entry_card_shell
} // namespace

CardActionButton::CardActionButton(StatementCardAction action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setText(m_action.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action.onTap) {
            m_action.onTap();
        }
    });
}

QColor CardActionButton::color() const
{
    if (m_action.danger) {
        return KorvoColors::errorInk();
    }
    if (m_action.primary) {
        return QColor::fromRgba(KorvoColors::brand);
    }
    return KorvoColors::ink2();
}

QSize CardActionButton::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::label().withWeight(700);
    return { int(18 + 6 + korvo_ui::textWidth(m_action.label, style, scale) + 16), int(44 * scale) };
}

void CardActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        painter.fillRect(rect(), KorvoColors::withOpacity(color(), isDown() ? 0.08 : 0.04));
    }
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::label().withWeight(700);
    const QFont font = style.font(scale);
    const QFontMetricsF metrics(font);
    const double room = std::max(0.0, width() - 16.0 - 18 - 6);
    // Icon and label side by side and centred; a long label wraps onto a second line.
    QString first = m_action.label;
    QString second;
    if (metrics.horizontalAdvance(first) > room) {
        QTextLayout layout(m_action.label, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(room);
        first = m_action.label.mid(line.textStart(), line.textLength()).trimmed();
        second = metrics.elidedText(
            m_action.label.mid(line.textStart() + line.textLength()).trimmed(), Qt::ElideRight, room);
        layout.endLayout();
    }
    const double textWidth
        = std::min(room, std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second)));
    const double lineHeight = style.lineHeightPx(scale);
    const double textHeight = second.isEmpty() ? lineHeight : 2 * lineHeight;
    const double total = 18 + 6 + textWidth;
    const double left = (width() - total) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double iconX = rtl ? width() - left - 18 : left;
    const double textX = rtl ? left : left + 24;
    paintIcon(painter, m_action.icon, QRectF(iconX, (height() - 18) / 2.0, 18, 18), 18, color());
    const double top = (height() - textHeight) / 2;
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignHCenter;
    korvo_ui::drawText(
        painter, QRectF(textX, top, textWidth, lineHeight), first, style, scale, align, color());
    if (!second.isEmpty()) {
        korvo_ui::drawText(painter, QRectF(textX, top + lineHeight, textWidth, lineHeight), second, style,
            scale, align, color());
    }
    if (hasFocus()) {
        painter.setPen(QPen(KorvoColors::withOpacity(KorvoColors::brand, 0.5), 1.5));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

EntryCardShell::EntryCardShell(QWidget *content, std::function<void()> onTap,
    QList<StatementCardAction> actions, int maxInline, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_maxInline(std::max(1, maxInline))
{
    using namespace entry_card_shell;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1 + kShadowRoom);
    outer->setSpacing(0);
    m_content = new TapArea(content, std::move(onTap), this);
    outer->addWidget(m_content);
    if (!m_actions.isEmpty()) {
        m_divider = new Rule(false, this);
        outer->addWidget(m_divider);
        m_bar = new QWidget(this);
        m_barLayout = new QHBoxLayout(m_bar);
        m_barLayout->setContentsMargins(0, 0, 0, 0);
        m_barLayout->setSpacing(0);
        outer->addWidget(m_bar);
        rebuildBar();
    }
}

int EntryCardShell::inlineCount(double textScale, double width, int actionCount, int maxInline)
{
    if (textScale <= 1 || actionCount < 2) {
        return maxInline;
    }
    const int fitting = int(std::floor((width - entry_card_shell::kMoreWidth) / (textScale * 100)));
    return std::clamp(fitting, 1, std::max(1, maxInline));
}

double EntryCardShell::barHeight(double textScale)
{
    return 44 + (textScale - 1) * 36;
}

QSize EntryCardShell::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    size.setWidth(std::min(size.width(), 160));
    return size;
}

void EntryCardShell::rebuildBar()
{
    using namespace entry_card_shell;
    if (!m_bar) {
        return;
    }
    const double scale = KorvoTextScale::fontScale(this);
    const int given = inlineCount(scale, width() - 2, int(m_actions.size()), m_maxInline);
    const int shown = std::min<int>(given, int(m_actions.size()));
    m_bar->setFixedHeight(int(std::round(barHeight(scale))));
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    while (QLayoutItem *item = m_barLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_inline.clear();
    m_more = nullptr;
    for (int i = 0; i < shown; ++i) {
        if (i > 0) {
            m_barLayout->addWidget(new Rule(true, m_bar));
        }
        auto *button = new CardActionButton(m_actions.at(i), m_bar);
        m_inline.append(button);
        m_barLayout->addWidget(button, 1);
    }
    if (shown < m_actions.size()) {
        QList<KorvoMenuEntry> entries;
        for (int i = shown; i < m_actions.size(); ++i) {
            const StatementCardAction &action = m_actions.at(i);
            entries.append(KorvoMenuEntry::item(action.icon, action.label, action.onTap, action.danger));
        }
        m_barLayout->addWidget(new Rule(true, m_bar));
        auto *dots = new KorvoIconView(KorvoIcon::moreHoriz, 22, [] { return KorvoColors::ink3(); });
        m_more = new KorvoMenu(dots, entries, m_bar);
        m_more->setFixedWidth(kMoreWidth);
        m_barLayout->addWidget(m_more);
    }
    for (QWidget *child : m_bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->show();
    }
}

void EntryCardShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildBar();
}

void EntryCardShell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rebuildBar();
    }
}

void EntryCardShell::paintEvent(QPaintEvent *)
{
    using namespace entry_card_shell;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -kShadowRoom);
    korvo_ui::paintShadows(
        painter, box, kRadius, { { korvo_ui::kShadow1, 1, 2 }, { korvo_ui::kShadow1, 1, 3 } });
    korvo_ui::paintBox(painter, box, kRadius, KorvoColors::surface(), KorvoColors::line(), 1);
}

} // namespace korvo
