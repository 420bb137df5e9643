#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/invoices/data/services/invoice_setup_check.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace korvo {

namespace di {
class ServiceRegistry;
}
namespace router {
class AppRouter;
}

// What the screens show and open for a kind of master data that may be missing.
namespace master_data_kinds {

struct KindInfo {
    KorvoIcon icon;
    // "master_data.<word>_title" and "_hint".
    const char16_t *titleKey;
    const char16_t *hintKey;
    const char16_t *addLabelKey;
    const char *permission;
    // The router's name of the kind's add page.
    const char *addRoute;
};

const KindInfo &info(MasterDataKind kind);
// The user holds the kind's add right.
bool canAdd(MasterDataKind kind, di::ServiceRegistry &registry);
// An add button is offered: the right is held and this build has the kind's add page.
bool offersAdd(MasterDataKind kind, di::ServiceRegistry &registry, const router::AppRouter *router);
// Opens the kind's add page and completes when it has been closed; without the right, the
// no-permission dialog instead.
QCoro::Task<void> openAdd(
    MasterDataKind kind, QWidget *anchor, di::ServiceRegistry &registry, router::AppRouter *router);

} // namespace master_data_kinds
} // namespace korvo
