#include "design/tour/tour_registry.h"

#include "di/service_registry.h"

#include <QEvent>
#include <QMetaMethod>
#include <QTimer>
#include <QVariant>

namespace korvo {

namespace {
namespace tour_registry {

const char *const kAnchorId = "korvoTourAnchorId";
const char *const kScreenId = "korvoTourScreenId";

// Unregisters an anchor when its widget goes away.
class AnchorGuard : public QObject {
public:
    AnchorGuard(QWidget *widget, const QString &id)
        : QObject(widget)
        , m_registry(&TourTargetRegistry::shared())
        , m_widget(widget)
        , m_id(id)
    {
        m_registry->registerTarget(id, widget);
    }
    // The registry it joined, which may have gone before the widget.
    ~AnchorGuard() override
    {
        if (m_registry)
            m_registry->unregisterTarget(m_id, m_widget);
    }
    QString id() const { return m_id; }

private:
    QPointer<TourTargetRegistry> m_registry;
    QWidget *m_widget;
    QString m_id;
};

// Follows a screen marker's visibility and removes it with its widget.
class ScreenWatcher : public QObject {
public:
    ScreenWatcher(QWidget *widget, const QString &id)
        : QObject(widget)
        , m_registry(&TourScreenRegistry::shared())
        , m_widget(widget)
        , m_id(id)
    {
        m_registry->mount(id);
        widget->installEventFilter(this);
        scheduleSync();
    }
    ~ScreenWatcher() override
    {
        if (m_registry) {
            m_registry->setVisible(m_id, false);
            m_registry->unmount(m_id);
        }
    }
    QString id() const { return m_id; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            scheduleSync();
        }
        return false;
    }

private:
    void scheduleSync()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_registry)
                m_registry->setVisible(m_id, m_widget->isVisible());
        });
    }
    QPointer<TourScreenRegistry> m_registry;
    QWidget *m_widget;
    QString m_id;
};

// Many changes within one turn of the event loop give one notice, and only while listened to.
void notifyAfterTurn(QObject *owner, bool &pending, bool listened, std::function<void()> notify)
{
    if (pending || !listened) {
        return;
    }
    pending = true;
    QTimer::singleShot(0, owner, [&pending, notify = std::move(notify)] {
        pending = false;
        notify();
    });
}

template <typename T> T *ownChild(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *found = dynamic_cast<T *>(child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace tour_registry
} // namespace

TourTargetRegistry &TourTargetRegistry::shared()
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<TourTargetRegistry>())
        return registry.get<TourTargetRegistry>();
    static TourTargetRegistry unregistered;
    return unregistered;
}

void TourTargetRegistry::registerTarget(const QString &tourId, QWidget *widget)
{
    m_targets[tourId].append(widget);
    scheduleNotify();
}

void TourTargetRegistry::unregisterTarget(const QString &tourId, QWidget *widget)
{
    auto it = m_targets.find(tourId);
    if (it == m_targets.end()) {
        return;
    }
    it->removeIf([widget](const QPointer<QWidget> &w) { return w.isNull() || w.data() == widget; });
    if (it->isEmpty()) {
        m_targets.erase(it);
    }
    scheduleNotify();
}

QList<QWidget *> TourTargetRegistry::contextsFor(const QString &tourId) const
{
    QList<QWidget *> result;
    const auto list = m_targets.value(tourId);
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (!it->isNull()) {
            result.append(it->data());
        }
    }
    return result;
}

void TourTargetRegistry::scheduleNotify()
{
    tour_registry::notifyAfterTurn(this, m_pending,
        isSignalConnected(QMetaMethod::fromSignal(&TourTargetRegistry::changed)),
        [this] { Q_EMIT changed(); });
}

TourScreenRegistry &TourScreenRegistry::shared()
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<TourScreenRegistry>())
        return registry.get<TourScreenRegistry>();
    static TourScreenRegistry unregistered;
    return unregistered;
}

int TourScreenRegistry::mount(const QString &screenId)
{
    return ++m_mounts[screenId];
}

void TourScreenRegistry::unmount(const QString &screenId)
{
    auto it = m_mounts.find(screenId);
    if (it == m_mounts.end() || --*it <= 0) {
        m_mounts.remove(screenId);
    }
}

void TourScreenRegistry::setVisible(const QString &screenId, bool visible)
{
    if (visible == m_visible.contains(screenId)) {
        return;
    }
    if (visible) {
        m_visible.append(screenId);
        if (m_onVisible) {
            m_onVisible(screenId);
        }
    } else {
        m_visible.removeAll(screenId);
    }
    scheduleNotify();
}

void TourScreenRegistry::scheduleNotify()
{
    tour_registry::notifyAfterTurn(this, m_pending,
        isSignalConnected(QMetaMethod::fromSignal(&TourScreenRegistry::changed)),
        [this] { Q_EMIT changed(); });
}

void TourAnchor::attach(QWidget *widget, const QString &tourId)
{
    auto *old = tour_registry::ownChild<tour_registry::AnchorGuard>(widget);
    if (old && old->id() == tourId) {
        return;
    }
    delete old;
    widget->setProperty(tour_registry::kAnchorId, tourId);
    if (!tourId.isEmpty()) {
        new tour_registry::AnchorGuard(widget, tourId);
    }
}

QString TourAnchor::idOf(const QWidget *widget)
{
    return widget->property(tour_registry::kAnchorId).toString();
}

void TourScreen::attach(QWidget *widget, const QString &screenId)
{
    auto *old = tour_registry::ownChild<tour_registry::ScreenWatcher>(widget);
    if (old && old->id() == screenId) {
        return;
    }
    delete old;
    widget->setProperty(tour_registry::kScreenId, screenId);
    new tour_registry::ScreenWatcher(widget, screenId);
}

} // namespace korvo
