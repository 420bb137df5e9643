#include "core/permissions/upgrade_grants.h"

#include "core/permissions/permission_service.h"
#include "di/service_registry.h"

#include <QMetaObject>
#include <QObject>

namespace korvo::upgrade_grants {

std::function<void(const std::vector<QString> &)> toSignedIn(di::ServiceRegistry &registry, QObject *context)
{
    return [&registry, context](const std::vector<QString> &codes) {
        QMetaObject::invokeMethod(
            context,
            [&registry, codes] {
                if (!registry.isRegistered<PermissionService>()) {
                    return;
                }
                for (const QString &code : codes) {
                    registry.get<PermissionService>().grantToSignedIn(code);
                }
            },
            Qt::QueuedConnection);
    };
}

} // namespace korvo::upgrade_grants
