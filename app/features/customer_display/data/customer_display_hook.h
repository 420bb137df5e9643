#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <memory>

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class CartCubit;
class InvoiceCreationCubit;

// One point-of-sale screen's link to the customer display, alive as long as the screen.
// Destroying it returns the display to the welcome screen (after any paid hold).
class CustomerDisplayFeedHandle {
public:
    virtual ~CustomerDisplayFeedHandle();
    // After a new sale or sale return was saved (never after an edit): the thank-you screen.
    virtual void showPaid(QString invoiceId, double amountPaid, double invoiceTotal) = 0;
};

// What the point-of-sale screen calls to show its cart to the customer. The screen passes the
// holders it owns; they must outlive the handle.
class CustomerDisplayHook {
public:
    struct Screen {
        InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
        CartCubit *cart = nullptr;
        InvoiceCreationCubit *checkout = nullptr;
        // The layout direction around the point of sale.
        bool rightToLeft = false;
    };

    virtual ~CustomerDisplayHook();
    // Never null. Purchases, returns to suppliers and quotations get a handle that does nothing.
    virtual std::unique_ptr<CustomerDisplayFeedHandle> attach(const Screen &screen) = 0;

    // The registry's hook, or one that does nothing when the display is not registered.
    static CustomerDisplayHook &of(di::ServiceRegistry &registry);
};

// The hook of a program without a customer display.
class NoCustomerDisplayHook : public CustomerDisplayHook {
public:
    std::unique_ptr<CustomerDisplayFeedHandle> attach(const Screen &screen) override;
};

} // namespace korvo
