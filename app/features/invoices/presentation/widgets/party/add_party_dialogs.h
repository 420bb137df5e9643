#pragma once

#include "features/invoices/presentation/cubit/new_party_fields.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvo {

class KorvoButton;
class KorvoModal;
class KorvoTextField;

// Stores a new party and makes it the chosen one (the checkout's state holder does both); a
// failure is thrown. The dialog keeps its own copy of the callable until the task has ended.
using StoreNewCustomer = std::function<QCoro::Task<void>(NewCustomerFields)>;
using StoreNewSupplier = std::function<QCoro::Task<void>(NewSupplierFields)>;

// The form of the add-party dialogs: name, company name (suppliers), phone and address. The
// checks are run only by "add"; the typed texts stay as they are after a refusal or a failed
// store, so the user can correct them and press "add" again.
class AddPartyForm : public QWidget {
    Q_OBJECT
public:
    struct Options {
        NewPartyKind kind = NewPartyKind::Customer;
        // The desktop form labels its name field only; the phone one gives it a hint as well.
        bool desktop = false;
    };
    explicit AddPartyForm(Options options, QWidget *parent = nullptr);

    // Checks the fields; when they pass, and no store is running, reports the texts.
    void submit();
    // While a store runs "add" shows its spinner and refuses further presses.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    NewPartyInput input() const;
    NewPartyKind kind() const { return m_options.kind; }

    KorvoTextField *nameField() const { return m_name; }
    // None for a customer.
    KorvoTextField *companyField() const { return m_company; }
    KorvoTextField *phoneField() const { return m_phone; }
    KorvoTextField *addressField() const { return m_address; }
    KorvoButton *addButton() const { return m_add; }
    KorvoButton *cancelButton() const { return m_cancel; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void accepted(const NewPartyInput &input);
    void cancelled();

private:
    Options m_options;
    KorvoTextField *m_name;
    KorvoTextField *m_company = nullptr;
    KorvoTextField *m_phone;
    KorvoTextField *m_address;
    KorvoButton *m_add;
    KorvoButton *m_cancel;
    bool m_busy = false;
};

// The checkout page's dialogs. A successful store closes the dialog with the result 1 and shows
// a green notice; a failed one keeps it open under a red notice: the failure's readable message
// for a customer, "failed_to_add_supplier" for a supplier. Cancel and a tap outside give no
// result. Nullptr when the anchor has no window.
KorvoModal *showAddCustomerDialog(QWidget *anchor, StoreNewCustomer store);
KorvoModal *showAddSupplierDialog(QWidget *anchor, StoreNewSupplier store);

// The desktop workspace's dialogs: the same form in a 380 px column; every failure shows its
// readable message.
KorvoModal *showDesktopAddCustomerDialog(QWidget *anchor, StoreNewCustomer store);
KorvoModal *showDesktopAddSupplierDialog(QWidget *anchor, StoreNewSupplier store);

} // namespace korvo
