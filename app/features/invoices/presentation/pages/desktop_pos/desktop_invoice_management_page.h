#pragma once

#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_layout.h"

#include <QWidget>

namespace korvo {

namespace di {
class ServiceRegistry;
}

// The route's page: new cart, form and product selection holders from the registry, started
// for the screen's inputs and closed with the page, around the screen itself.
class DesktopInvoiceManagementPage : public QWidget {
    Q_OBJECT
public:
    DesktopInvoiceManagementPage(DesktopPosInputs inputs, DesktopPosHolders holders,
        DesktopPosEnvironment environment, QWidget *parent = nullptr);
    ~DesktopInvoiceManagementPage() override;

    DesktopInvoiceManagementLayout *screen() const { return m_screen; }
    const DesktopPosHolders &holders() const { return m_holders; }

    // Holders made by the registry and started: the cart of the type, the form loading the
    // edited document or a new one, the selection for the type.
    static DesktopPosHolders startHolders(const DesktopPosInputs &inputs, di::ServiceRegistry &registry);

private:
    DesktopPosHolders m_holders;
    DesktopInvoiceManagementLayout *m_screen;
};

namespace DesktopInvoiceManagementPageFactory {
// The route's answer: none of the page for a type the user may not create (or edit), and an
// error for a map without a known type.
QWidget *create(const std::any &extra);
} // namespace DesktopInvoiceManagementPageFactory

} // namespace korvo
