#include "design/widgets/unsynced_mark.h"

#include "core/localisation/translator.h"
#include "core/sync/unsynced_tracker.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"

#include <QPainter>
#include <cmath>

namespace korvo {

namespace {
namespace unsynced_mark_cpp {

sync::UnsyncedTracker *registered(di::ServiceRegistry &registry)
{
    return registry.isRegistered<sync::UnsyncedTracker>() ? &registry.get<sync::UnsyncedTracker>() : nullptr;
}

} // namespace unsynced_mark_cpp
} // namespace

UnsyncedMark::UnsyncedMark(Options options, sync::UnsyncedTracker *tracker, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_tracker(tracker)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_tracker) {
        connect(m_tracker, &sync::UnsyncedTracker::changed, this, &UnsyncedMark::refresh);
    }
    refresh();
}

UnsyncedMark::UnsyncedMark(Options options, di::ServiceRegistry &registry, QWidget *parent)
    : UnsyncedMark(std::move(options), unsynced_mark_cpp::registered(registry), parent)
{
}

UnsyncedMark::UnsyncedMark(Options options, QWidget *parent)
    : UnsyncedMark(std::move(options), di::sl(), parent)
{
}

void UnsyncedMark::refresh()
{
    bool shown = false;
    if (m_tracker) {
        shown = m_options.ids.isEmpty() ? m_tracker->isUnsynced(m_options.entityType, m_options.id)
                                        : m_tracker->anyUnsynced(m_options.entityType, m_options.ids);
    }
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    setToolTip(shown ? l10n::text(u"unsynced_item") : QString());
    updateGeometry();
    update();
}

QSize UnsyncedMark::sizeHint() const
{
    if (!m_shown) {
        return QSize(0, 0);
    }
    return QSize(int(std::ceil(m_options.size + m_options.startInset)), int(std::ceil(m_options.size)));
}

void UnsyncedMark::paintEvent(QPaintEvent *)
{
    if (!m_shown) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF at = korvo_ui::mirrored(this,
        QRectF(m_options.startInset, (height() - m_options.size) / 2.0, m_options.size, m_options.size));
    paintIcon(painter, KorvoIcon::wifiOff, at, m_options.size, QColor::fromRgba(kColour));
}

} // namespace korvo
