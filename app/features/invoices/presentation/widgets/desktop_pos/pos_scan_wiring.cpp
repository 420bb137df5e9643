#include "features/invoices/presentation/widgets/desktop_pos/pos_scan_wiring.h"

#include "core/permissions/permission_service.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/scanner/wedge_scan_gate.h"
#include "router/app_router.h"

#include <QPointer>
#include <QVariantMap>
#include <qcoro/qcorosignal.h>

namespace korvo {

namespace pos_scan_wiring {

namespace {
namespace pos_scan_wiring_cpp {

const QString kEditorRoute = QStringLiteral("addProducts");

// Waits until the page pushed over the history has gone again.
QCoro::Task<void> untilClosed(QPointer<router::AppRouter> router, router::RoutePtr pushed)
{
    while (router) {
        const auto &history = router->history();
        if (std::find(history.cbegin(), history.cend(), pushed) == history.cend()) {
            co_return;
        }
        co_await qCoro(router.data(), &router::AppRouter::changed);
    }
}

QCoro::Task<std::optional<db::Product>> openEditor(
    QPointer<router::AppRouter> router, PosAddProductRequest request)
{
    if (!router) {
        co_return std::nullopt;
    }
    QVariantMap extra;
    extra.insert(QStringLiteral("barcode"), request.barcode.value_or(QString()));
    extra.insert(QStringLiteral("name"), request.query);
    if (request.warehouseId) {
        extra.insert(QStringLiteral("warehouseId"), *request.warehouseId);
    }
    router->pushNamed(kEditorRoute, {}, {}, extra);
    if (router->history().empty()) {
        co_return std::nullopt;
    }
    auto waiting = untilClosed(router, router->history().back());
    co_await std::move(waiting);
    // The editor answers nothing itself: the product now carrying the scanned code is the one
    // just made.
    const QString code = request.barcode.value_or(QString()).trimmed();
    di::ServiceRegistry &registry = di::sl();
    if (code.isEmpty() || !registry.isRegistered<db::AppDatabase>()) {
        co_return std::nullopt;
    }
    db::AppDatabase &database = registry.get<db::AppDatabase>();
    auto reading = database.run([&database, code](db::Connection &) -> std::optional<db::Product> {
        const std::vector<db::Product> found = database.productsDao().getByBarcodes({ code });
        if (found.empty()) {
            return std::nullopt;
        }
        return found.front();
    });
    co_return co_await std::move(reading);
}

} // namespace pos_scan_wiring_cpp
} // namespace

std::unique_ptr<PosScanHandler> make(
    QWidget *page, PosScanInputs inputs, std::function<bool()> isRouteCurrent)
{
    di::ServiceRegistry &registry = di::sl();
    if (!inputs.dispatcher && registry.isRegistered<KeyDispatcher>()) {
        inputs.dispatcher = &registry.get<KeyDispatcher>();
    }
    if (registry.isRegistered<BarcodeIngest>()) {
        inputs.ingest = registry.get<BarcodeIngest>();
    }
    if (!inputs.handler && registry.isRegistered<BarcodeScanHandler>()) {
        inputs.handler = &registry.get<BarcodeScanHandler>();
    }
    inputs.isActive = wedgeScanGate(page, std::move(isRouteCurrent));
    return std::make_unique<PosScanHandler>(std::move(inputs));
}

bool canAddProduct(const QString &invoiceType, const router::AppRouter *router)
{
    const QString type = invoiceType.toLower();
    if (type == QLatin1String("return_sale") || type == QLatin1String("return_purchase")) {
        return false;
    }
    if (!router || !router->namedLocation(pos_scan_wiring_cpp::kEditorRoute)) {
        return false;
    }
    di::ServiceRegistry &registry = di::sl();
    return registry.isRegistered<PermissionService>()
        && registry.get<PermissionService>().has(QStringLiteral("products.add"));
}

std::function<QCoro::Task<std::optional<db::Product>>(PosAddProductRequest)> addProductFlow(
    router::AppRouter *router)
{
    if (!router || !router->namedLocation(pos_scan_wiring_cpp::kEditorRoute)) {
        return {};
    }
    QPointer<router::AppRouter> guarded(router);
    return [guarded](PosAddProductRequest request) {
        return pos_scan_wiring_cpp::openEditor(guarded, std::move(request));
    };
}

} // namespace pos_scan_wiring

} // namespace korvo
