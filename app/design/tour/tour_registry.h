#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace korvo {

// Which mounted widgets carry each tour id. Changes are announced once per turn of the event
// loop, and only while somebody listens.
class TourTargetRegistry : public QObject {
    Q_OBJECT
public:
    TourTargetRegistry() = default;
    // The registry's; widgets drawn without one (the customer display) share a plain one.
    static TourTargetRegistry &shared();

    void registerTarget(const QString &tourId, QWidget *widget);
    void unregisterTarget(const QString &tourId, QWidget *widget);
    // Newest registration first.
    QList<QWidget *> contextsFor(const QString &tourId) const;

Q_SIGNALS:
    void changed();

private:
    void scheduleNotify();
    QHash<QString, QList<QPointer<QWidget>>> m_targets;
    bool m_pending = false;
};

// Which tour screens are mounted and which are visible, in the order they became visible.
class TourScreenRegistry : public QObject {
    Q_OBJECT
public:
    TourScreenRegistry() = default;
    // The registry's; widgets drawn without one (the customer display) share a plain one.
    static TourScreenRegistry &shared();

    int mount(const QString &screenId);
    void unmount(const QString &screenId);
    void setVisible(const QString &screenId, bool visible);
    bool isVisible(const QString &screenId) const { return m_visible.contains(screenId); }
    // The screen in front of the user: the last that became visible.
    QString current() const { return m_visible.isEmpty() ? QString() : m_visible.last(); }
    int mountCount(const QString &screenId) const { return m_mounts.value(screenId); }
    // Set by the tour engine; called at once when a screen becomes visible.
    void setOnScreenVisible(std::function<void(const QString &)> callback)
    {
        m_onVisible = std::move(callback);
    }

Q_SIGNALS:
    void changed();

private:
    void scheduleNotify();
    QStringList m_visible;
    QHash<QString, int> m_mounts;
    std::function<void(const QString &)> m_onVisible;
    bool m_pending = false;
};

// Puts a widget under a tour id for as long as it lives; attaching again with another id moves it.
namespace TourAnchor {
void attach(QWidget *widget, const QString &tourId);
QString idOf(const QWidget *widget);
} // namespace TourAnchor

// Marks a widget as a tour screen; it counts as visible while the widget is shown.
namespace TourScreen {
void attach(QWidget *widget, const QString &screenId);
} // namespace TourScreen

} // namespace korvo
