#include "core/events/app_events.h"

#include <QDebug>
#include <QMetaMethod>
#include <exception>

namespace korvo::events {

namespace {
namespace app_events_cpp {

void reportFailure(const AppEventPtr &event, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("AppEvents: a listener of ") + event->id()
            + QStringLiteral(" failed — ") + reason;
}

} // namespace app_events_cpp
} // namespace

AppEvents::AppEvents(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<AppEventPtr>();
}

void AppEvents::emit(AppEventPtr event)
{
    if (!event || !hasListeners()) {
        return;
    }
    Q_EMIT emitted(std::move(event));
}

QMetaObject::Connection AppEvents::listen(QObject *context, std::function<void(const AppEventPtr &)> onEvent)
{
    return connect(
        this, &AppEvents::emitted, context, [onEvent = std::move(onEvent)](const AppEventPtr &event) {
            // One listener's failure must not reach the poster nor keep the event from the rest.
            try {
                onEvent(event);
            } catch (const std::exception &e) {
                app_events_cpp::reportFailure(event, QString::fromUtf8(e.what()));
            } catch (...) {
                app_events_cpp::reportFailure(event, QStringLiteral("unknown error"));
            }
        });
}

bool AppEvents::hasListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&AppEvents::emitted));
}

} // namespace korvo::events
