#include "core/events/app_events.h"

#include <QMetaMethod>

namespace korvo::events {

AppEvents::AppEvents()
{
    qRegisterMetaType<AppEventPtr>();
}

AppEvents &AppEvents::instance()
{
    static AppEvents events;
    return events;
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
    return connect(this, &AppEvents::emitted, context,
        [onEvent = std::move(onEvent)](const AppEventPtr &event) { onEvent(event); });
}

bool AppEvents::hasListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&AppEvents::emitted));
}

} // namespace korvo::events
