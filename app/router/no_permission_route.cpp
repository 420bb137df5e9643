#include "router/no_permission_route.h"

#include "design/layout/system_bars.h"
#include "design/widgets/no_permission.h"
#include "router/app_router.h"

#include <QPointer>

namespace korvo::router {

QWidget *noPermissionPage(AppRouter &router)
{
    QPointer<AppRouter> target(&router);
    auto *page = new NoPermissionPage([target] {
        if (!target) {
            return;
        }
        if (target->canPop()) {
            target->pop();
        } else {
            target->go(QStringLiteral("/main"));
        }
    });
    return new SystemBars(page);
}

} // namespace korvo::router
