#include "design/widgets/resizable_split_view.h"

#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/legacy_theme.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvo {

namespace {
namespace resizable_split_view {

class Divider : public QWidget {
public:
    explicit Divider(ResizableSplitView *view)
        : QWidget(view)
        , m_view(view)
        , m_active(new korvo_ui::Transition(this, 140))
    {
        setCursor(Qt::SplitHCursor);
        setToolTip(l10n::text(QStringLiteral("drag_to_resize_panels")));
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        m_active->setTarget(true);
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        m_active->setTarget(m_dragging);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_dragging = true;
            m_lastX = event->globalPosition().x();
            m_active->setTarget(true);
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging) {
            return;
        }
        const double x = event->globalPosition().x();
        m_view->dragBy(x - m_lastX);
        m_lastX = x;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_dragging && event->button() == Qt::LeftButton) {
            m_dragging = false;
            m_active->setTarget(m_hovered);
            m_view->endDrag();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *) override { m_view->resetRatio(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double t = m_active->value();
        const QColor idleLine = QColor::fromRgba(legacy::isDark() ? 0xFF404040 : 0xFFE0E0E0);
        const QColor active = QColor::fromRgba(legacy::kPrimary);
        const double lineWidth = 1 + 2 * t;
        painter.setPen(Qt::NoPen);
        painter.setBrush(korvo_ui::mix(idleLine, active, t));
        painter.drawRoundedRect(QRectF((width() - lineWidth) / 2, 0, lineWidth, height()), 2, 2);
        const double gripHeight = 40 + 16 * t;
        QColor idleGrip = QColor::fromRgba(0xFFB0B0B0);
        idleGrip.setAlphaF(0.55f);
        const QRectF grip((width() - 6) / 2.0, (height() - gripHeight) / 2, 6, gripHeight);
        painter.setBrush(korvo_ui::mix(idleGrip, active, t));
        painter.drawRoundedRect(grip, 3, 3);
        painter.setBrush(QColor(255, 255, 255, 230));
        for (int i = -1; i <= 1; ++i) {
            painter.drawRect(QRectF(grip.center().x() - 1, grip.center().y() - 1 + i * 4, 2, 2));
        }
    }

private:
    ResizableSplitView *m_view;
    korvo_ui::Transition *m_active;
    bool m_hovered = false;
    bool m_dragging = false;
    double m_lastX = 0;
};

} // namespace resizable_split_view
} // namespace

ResizableSplitView::ResizableSplitView(const QString &id, QWidget *startPane, QWidget *endPane,
    double startRatio, double minRatio, double maxRatio, PreferenceStore *store, QWidget *parent)
    : QWidget(parent)
    , m_key(QStringLiteral("split_ratio_") + id)
    , m_start(startPane)
    , m_end(endPane)
    , m_divider(new resizable_split_view::Divider(this))
    , m_ratio(startRatio)
    , m_startRatio(startRatio)
    , m_minRatio(minRatio)
    , m_maxRatio(maxRatio)
    , m_store(store ? *store : di::sl().get<PreferenceStore>())
{
    startPane->setParent(this);
    endPane->setParent(this);
    // The stored ratio is clamped only when laid out, never rewritten on reading.
    if (const auto stored = m_store.getDouble(m_key)) {
        m_ratio = *stored;
    }
}

double ResizableSplitView::clampRatio(double ratio, double sharedWidth, double minRatio, double maxRatio)
{
    if (sharedWidth <= 0) {
        return ratio;
    }
    double low = std::max(300.0 / sharedWidth, minRatio);
    double high = std::min(1.0 - 300.0 / sharedWidth, maxRatio);
    if (low > high) {
        low = high = 0.5;
    }
    return std::clamp(ratio, low, high);
}

double ResizableSplitView::shownRatio() const
{
    return clampRatio(m_ratio, width() - kDivider, m_minRatio, m_maxRatio);
}

void ResizableSplitView::dragBy(double dx)
{
    const double w = width() - kDivider;
    if (w <= 0) {
        return;
    }
    // In right-to-left the start pane is on the right, so a move to the right shrinks it.
    const double signedDx = layoutDirection() == Qt::RightToLeft ? -dx : dx;
    const double next = clampRatio(shownRatio() + signedDx / w, w, m_minRatio, m_maxRatio);
    if (next != m_ratio) {
        m_ratio = next;
        place();
    }
}

void ResizableSplitView::endDrag()
{
    save();
}

void ResizableSplitView::resetRatio()
{
    m_ratio = m_startRatio;
    place();
    save();
}

void ResizableSplitView::save()
{
    m_store.write(m_key, m_ratio);
}

void ResizableSplitView::resizeEvent(QResizeEvent *event)
{
    place();
    QWidget::resizeEvent(event);
}

void ResizableSplitView::place()
{
    const double w = width() - kDivider;
    const int startWidth = static_cast<int>(std::round(shownRatio() * std::max(0.0, w)));
    const int endWidth = std::max(0, width() - startWidth - static_cast<int>(kDivider));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int divider = static_cast<int>(kDivider);
    if (rtl) {
        m_start->setGeometry(width() - startWidth, 0, startWidth, height());
        m_divider->setGeometry(endWidth, 0, divider, height());
        m_end->setGeometry(0, 0, endWidth, height());
    } else {
        m_start->setGeometry(0, 0, startWidth, height());
        m_divider->setGeometry(startWidth, 0, divider, height());
        m_end->setGeometry(startWidth + divider, 0, endWidth, height());
    }
}

} // namespace korvo
