#include "design/components/korvo_card.h"

#include "core/formatting/compact_count.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace korvo {

namespace {
namespace korvo_card {

constexpr int kShadowRoom = 2;

class CardDivider : public QWidget {
public:
    explicit CardDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), KorvoColors::lineSoft()); }
};

} // namespace korvo_card
} // namespace

KorvoCard::KorvoCard(
    QWidget *child, QWidget *header, QMargins inset, std::optional<QMargins> bodyInset, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1 + korvo_card::kShadowRoom);
    outer->setSpacing(0);
    if (header) {
        auto *headerBox = new QVBoxLayout;
        headerBox->setContentsMargins(20, 16, 20, 16);
        headerBox->addWidget(header);
        outer->addLayout(headerBox);
        outer->addWidget(new korvo_card::CardDivider(this));
    }
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(header ? bodyInset.value_or(QMargins(20, 20, 20, 20)) : inset);
    if (child) {
        m_body->addWidget(child);
    }
    outer->addLayout(m_body);
}

QMargins KorvoCard::bodyMargins() const
{
    return m_body->contentsMargins();
}

void KorvoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -korvo_card::kShadowRoom);
    korvo_ui::paintShadows(painter, box, 12, { { korvo_ui::kShadow1, 1, 2 }, { korvo_ui::kShadow1, 1, 3 } });
    korvo_ui::paintBox(painter, box, 12, KorvoColors::surface(), KorvoColors::line(), 1);
}

KorvoPageHeader::KorvoPageHeader(const QString &title, const QString &subtitle, QList<QWidget *> actions,
    KorvoButton *leading, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (leading) {
        row->addWidget(leading);
        row->addSpacing(12);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_title = new KorvoLabel(
        title, [this] { return isNarrow() ? KorvoText::h2() : KorvoText::display(); }, this);
    column->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        column->addSpacing(4);
        m_subtitle = new KorvoLabel(
            subtitle,
            [this] {
                return (isNarrow() ? KorvoText::caption() : KorvoText::body()).withColor(KorvoColors::ink3());
            },
            this);
        m_subtitle->setWrap(true, 2);
        column->addWidget(m_subtitle);
    }
    row->addLayout(column, 1);
    for (int i = 0; i < actions.size(); ++i) {
        if (i > 0) {
            row->addSpacing(8);
        }
        row->addWidget(actions.at(i), 0, Qt::AlignVCenter);
    }
    connect(&WindowMetrics::current(), &WindowMetrics::changed, this, [this] {
        m_title->updateGeometry();
        if (m_subtitle) {
            m_subtitle->updateGeometry();
        }
        update();
    });
}

bool KorvoPageHeader::isNarrow() const
{
    return WindowMetrics::current().width() < 1000;
}

DashboardMenuItem::DashboardMenuItem(
    MenuItemData item, int index, std::optional<DashboardMenuStats> stats, bool loading, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_index(index)
    , m_stats(std::move(stats))
    , m_loading(loading)
{
    setCursor(Qt::PointingHandCursor);
    TourAnchor::attach(this, m_item.tourId);
}

QColor DashboardMenuItem::accentFor(int index)
{
    static constexpr QRgb accents[] = { 0xFFF44336, 0xFF4CAF50, 0xFFFF9800, 0xFF2196F3, 0xFFE91E63,
        0xFFE19C2E, 0xFF009688, 0xFF3F51B5, 0xFF9226B8, 0xFF00BCD4, 0xFF4CAF50, 0xFFF44336 };
    return QColor::fromRgba(accents[((index % 12) + 12) % 12]);
}

QString DashboardMenuItem::statText() const
{
    if (!m_item.hasStat || (m_loading && !m_stats)) {
        return {};
    }
    const DashboardMenuStats stats = m_stats.value_or(DashboardMenuStats {});
    QString text = formatCompactCount(stats.count);
    if (!stats.unitKey.isEmpty()) {
        text += u' ' + l10n::text(stats.unitKey);
    }
    return text;
}

QSize DashboardMenuItem::sizeHint() const
{
    const WindowMetrics &m = WindowMetrics::current();
    return QSize(static_cast<int>(m.screenRelative(170)),
        static_cast<int>(m.screenRelative(40) + 2 * m.screenRelative(8) + 2));
}

void DashboardMenuItem::paintEvent(QPaintEvent *)
{
    const WindowMetrics &m = WindowMetrics::current();
    const bool dark = legacy::isDark();
    const QColor accent = accentFor(m_index);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    korvo_ui::paintBox(painter, box, m.screenRelative(15), QColor::fromRgba(dark ? 0xFF1E1E1E : 0xFFFFFFFF),
        KorvoColors::withOpacity(accent, 0.15), 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double padX = m.screenRelative(10);
    const double tile = m.screenRelative(40);
    QRectF tileRect(padX, (box.height() - tile) / 2, tile, tile);
    if (rtl) {
        tileRect.moveLeft(box.width() - padX - tile);
    }
    QLinearGradient gradient(tileRect.topLeft(), tileRect.bottomRight());
    gradient.setColorAt(0, KorvoColors::withOpacity(accent, 0.10));
    gradient.setColorAt(1, KorvoColors::withOpacity(accent, 0.19));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(tileRect, 12, 12);
    paintIcon(painter, m_item.icon, tileRect, 22, accent);

    const double textStart = padX + tile + m.screenRelative(10);
    const double textWidth = box.width() - textStart - padX;
    const bool bigTitle = m_stats && m_stats->unitKey.isEmpty();
    const KorvoTextStyle titleStyle = KorvoText::body()
                                          .withSize(m.screenRelative(bigTitle ? 14 : 10))
                                          .withWeight(800)
                                          .withColor(dark ? 0xFFFFFFFFu : 0xFF000000u)
                                          .withLineHeight(1.3);
    const KorvoTextStyle statStyle = KorvoText::body()
                                         .withSize(m.screenRelative(10))
                                         .withWeight(600)
                                         .withColor(dark ? 0xFFB0B0B0u : 0xFF57636Fu)
                                         .withLineHeight(1.3);
    const double titleHeight = titleStyle.lineHeightPx();
    const double statHeight = m_item.hasStat ? m.screenRelative(4) + statStyle.lineHeightPx() : 0;
    double y = (box.height() - titleHeight - statHeight) / 2;
    auto lineRect = [&](double h) {
        QRectF r(textStart, y, textWidth, h);
        if (rtl) {
            r.moveLeft(box.width() - textStart - textWidth);
        }
        return r;
    };
    korvo_ui::drawText(painter, lineRect(titleHeight), l10n::text(m_item.title), titleStyle, 1,
        Qt::AlignVCenter | Qt::AlignLeft);
    if (!m_item.hasStat) {
        return;
    }
    y += titleHeight + m.screenRelative(4);
    if (m_loading && !m_stats) {
        QRectF pill = lineRect(m.screenRelative(14));
        pill.setWidth(m.screenRelative(50));
        if (rtl) {
            pill.moveRight(box.width() - textStart);
        }
        korvo_ui::paintBox(painter, pill, 20, KorvoColors::withOpacity(accent, 0.10));
        return;
    }
    korvo_ui::drawText(painter, lineRect(statStyle.lineHeightPx()), statText(), statStyle, 1,
        Qt::AlignVCenter | Qt::AlignLeft);
}

void DashboardMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_item.onTap) {
        m_item.onTap(this);
    }
}

} // namespace korvo
