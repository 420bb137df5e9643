#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_page.h"

#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_states.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/widgets/setup/invoice_gates.h"
#include "router/app_router.h"
#include "router/no_permission_route.h"

#include <QVBoxLayout>

namespace korvo {

namespace {
namespace desktop_pos_page_cpp {

QCoro::Task<void> posLoadForm(std::shared_ptr<InvoiceCreationCubit> form, DesktopPosInputs inputs)
{
    const bool edit = inputs.mode() == DesktopPosMode::edit;
    auto loading = form->loadAllData(inputs.invoiceId.value_or(QString()), inputs.invoiceType, edit);
    co_await std::move(loading);
}

QCoro::Task<void> posLoadSelection(std::shared_ptr<InvoiceProductSelectionCubit> selection, QString type)
{
    auto loading = selection->loadInitialData(std::move(type));
    co_await std::move(loading);
}

} // namespace desktop_pos_page_cpp
} // namespace

DesktopPosHolders DesktopInvoiceManagementPage::startHolders(
    const DesktopPosInputs &inputs, di::ServiceRegistry &registry)
{
    using namespace desktop_pos_page_cpp;
    DesktopPosHolders holders;
    holders.cart = std::shared_ptr<CartCubit>(registry.make<CartCubit>());
    holders.form = std::shared_ptr<InvoiceCreationCubit>(registry.make<InvoiceCreationCubit>());
    holders.selection
        = std::shared_ptr<InvoiceProductSelectionCubit>(registry.make<InvoiceProductSelectionCubit>());
    // Whatever another screen put into this type's cart (an edited document's lines) shows here.
    holders.cart->initializeCart(inputs.invoiceType);
    startDetached(posLoadForm(holders.form, inputs), QStringLiteral("DesktopInvoiceManagementPage"));
    holders.selection->isEdit = inputs.mode() == DesktopPosMode::edit;
    startDetached(posLoadSelection(holders.selection, invoice_type::value(inputs.invoiceType)),
        QStringLiteral("DesktopInvoiceManagementPage"));
    return holders;
}

DesktopInvoiceManagementPage::DesktopInvoiceManagementPage(
    DesktopPosInputs inputs, DesktopPosHolders holders, DesktopPosEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_holders(holders)
{
    setObjectName(QStringLiteral("desktopInvoiceManagementPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen
        = new DesktopInvoiceManagementLayout(std::move(inputs), std::move(holders), std::move(environment));
    column->addWidget(m_screen);
}

DesktopInvoiceManagementPage::~DesktopInvoiceManagementPage()
{
    // The screen goes first: it stops reading the holders before they close.
    delete m_screen;
    m_holders.cart->close();
    m_holders.form->close();
    m_holders.selection->close();
}

namespace DesktopInvoiceManagementPageFactory {

QWidget *create(const std::any &extra)
{
    std::optional<DesktopPosInputs> inputs = DesktopPosInputs::fromExtra(extra);
    if (!inputs) {
        return new KorvoErrorState(l10n::text(u"unexpected_error"), l10n::text(u"invalid_invoice_type"));
    }
    di::ServiceRegistry &registry = di::sl();
    router::AppRouter *router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    // Rights at the write: a type the user may not create (or edit) is not opened at all.
    const WriteAction action
        = inputs->mode() == DesktopPosMode::edit ? WriteAction::invoiceUpdate : WriteAction::invoiceCreate;
    if (!WritePermissions::allows(action, inputs->invoiceType, registry)) {
        return router ? router::noPermissionPage(*router)
                      : new KorvoErrorState(l10n::text(u"no_permission_message"), QString());
    }
    const DesktopPosInputs in = *inputs;
    return new InvoiceSetupGate(
        [in, &registry] {
            return new DesktopInvoiceManagementPage(in,
                DesktopInvoiceManagementPage::startHolders(in, registry),
                DesktopPosEnvironment::fromRegistry());
        },
        registry, router);
}

} // namespace DesktopInvoiceManagementPageFactory

} // namespace korvo
