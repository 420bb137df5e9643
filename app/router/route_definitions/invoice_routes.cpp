#include "core/localisation/translator.h"
#include "design/components/korvo_states.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_page.h"
#include "features/invoices/presentation/pages/invoice_cart_page.h"
#include "features/invoices/presentation/pages/invoice_convert_page.h"
#include "features/invoices/presentation/pages/invoice_creation_page.h"
#include "features/invoices/presentation/pages/invoice_product_selection_page.h"
#include "features/invoices/presentation/widgets/setup/invoice_gates.h"
#include "router/route_definitions/route_lists.h"

namespace korvo::router {

RouteList invoice_routes::invoiceRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/invoice-product-selection/:invoiceType"),
            .name = QStringLiteral("invoiceProductSelection"),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &state) -> QWidget * {
                PickerRouteInputs inputs
                    = PickerRouteInputs::of(state.pathParameters.value(QStringLiteral("invoiceType")),
                        state.queryParameter(QStringLiteral("clear")),
                        state.queryParameter(QStringLiteral("scan")), state.extra);
                const QString type = inputs.invoiceType;
                const std::optional<qint64> customerId = inputs.customerId;
                const bool isEdit = inputs.isEdit.value_or(false);
                // Behind the set-up checklist, and behind the customer when prices follow it.
                return invoice_gates::gatedPicker(
                    type, customerId, isEdit,
                    [inputs](std::optional<qint64> picked) {
                        PickerRouteInputs withCustomer = inputs;
                        withCustomer.customerId = picked;
                        return InvoiceProductSelectionPageFactory::create(std::move(withCustomer));
                    },
                    di::sl());
            } },
        GoRoute { .path = QStringLiteral("/invoice-cart/:invoiceType"),
            .name = QStringLiteral("invoiceCart"),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &state) -> QWidget * {
                const QString typeText = state.pathParameters.value(QStringLiteral("invoiceType"));
                std::optional<InvoiceCartInputs> inputs = InvoiceCartInputs::of(typeText, state.extra);
                if (!inputs) {
                    return new KorvoErrorState(l10n::text(u"unexpected_error"), typeText);
                }
                return InvoiceCartPageFactory::create(std::move(*inputs));
            } },
        GoRoute { .path = QStringLiteral("/invoice-creation/:invoiceType"),
            .name = QStringLiteral("invoiceCreation"),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &state) -> QWidget * {
                const QString typeText = state.pathParameters.value(QStringLiteral("invoiceType"));
                std::optional<InvoiceRouteInputs> inputs = InvoiceRouteInputs::of(typeText, state.extra);
                if (!inputs) {
                    return new KorvoErrorState(l10n::text(u"unexpected_error"), typeText);
                }
                return InvoiceCreationPageFactory::create(*inputs);
            } },
        GoRoute { .path = QStringLiteral("/desktop-invoice-management"),
            .name = QStringLiteral("desktopInvoiceManagement"),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &state) -> QWidget * {
                return DesktopInvoiceManagementPageFactory::create(state.extra);
            } },
        GoRoute { .path = QStringLiteral("/invoice-convert/:quotationId"),
            .name = QString(),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &state) -> QWidget * {
                return InvoiceConvertPageFactory::create(
                    state.pathParameters.value(QStringLiteral("quotationId")));
            } },
    };
}

} // namespace korvo::router
