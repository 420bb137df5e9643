#pragma once

#include "features/invoices/presentation/cubit/pos_scan_handler.h"

#include <functional>
#include <memory>

class QWidget;

namespace korvo {

namespace router {
class AppRouter;
}

namespace pos_scan_wiring {

// The scan handler of a point of sale page, with what the registry holds filled in: the key
// dispatcher, the ingest, the barcode scan handler, and a wedge gate that lets readings in only
// while `isRouteCurrent` answers true and nothing covers the page. `inputs.picker` and
// `inputs.screen` come from the page.
std::unique_ptr<PosScanHandler> make(
    QWidget *page, PosScanInputs inputs, std::function<bool()> isRouteCurrent);

// Whether the screen may add products for the type: never for returns, the user needs
// "products.add", and the product editor's route must be registered.
bool canAddProduct(const QString &invoiceType, const router::AppRouter *router);

// Opens the product editor's route prefilled with the code or the name and, once it has
// closed, answers the product now carrying the code; none without a code or when none does.
// Absent when the editor's route is not registered.
std::function<QCoro::Task<std::optional<db::Product>>(PosAddProductRequest)> addProductFlow(
    router::AppRouter *router);

} // namespace pos_scan_wiring

} // namespace korvo
