#pragma once

#include "features/invoices/presentation/cubit/checkout_submission.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

namespace printing {
class CashDrawerService;
}

class CartCubit;
class InvoiceCreationCubit;

// What one save of the desktop point of sale tells the screen.
struct PosSaveOutcome {
    enum class Tone { none, success, warning, error };
    CheckoutResult::Kind kind = CheckoutResult::Kind::Cancelled;
    Tone tone = Tone::none;
    // Translated; empty when there is nothing to show.
    QString message;
    // "printer_settings" after a failed print: the message stays until pressed or closed.
    std::optional<QString> actionKey;
    QString invoiceId;
    // An edit, a conversion or a branch order was saved: the screen goes back.
    bool closeScreen = false;
};

// The save of the desktop point of sale: Enter, the create button and Ctrl+P. One save runs at
// a time, from the first press until the save ends, also while the after-save action is still
// being asked. A stored invoice is a success whatever fails after it. After every save the form
// is loaded again for a new document (the next local number, no discount, notes or split
// lines); an edit or a conversion asks the screen to close instead, so nothing can save over
// it a second time.
class PosSaveAction : public QObject {
    Q_OBJECT
public:
    PosSaveAction(CheckoutSubmissionInputs services, CheckoutPageInputs page, InvoiceCreationCubit &form,
        CartCubit &cart, CheckoutPrompts prompts, QObject *parent = nullptr);
    ~PosSaveAction() override;

    // Enter and the create button: the after-save action from the setting or the choice dialog.
    QCoro::Task<PosSaveOutcome> handleCreatePressed();
    // Ctrl+P: saves and prints whatever the setting says.
    QCoro::Task<PosSaveOutcome> createAndPrint();
    // From the first press until the save has ended.
    bool isBusy() const { return m_busy; }
    const CheckoutPageInputs &page() const { return m_page; }

    // The drawer by hand: sales and sale returns, with "invoices.open_drawer".
    static bool canOpenDrawer(InvoiceTypeModel type, const std::function<bool(const QString &)> &has);
    // The drawer button and its shortcut: none when the drawer opened, else the red message.
    static QCoro::Task<std::optional<QString>> openDrawer(printing::CashDrawerService &drawer);

Q_SIGNALS:
    void busyChanged(bool busy);
    // The progress view, up while the invoice is stored (and printed); `printing` shows its text.
    void progressChanged(bool shown, bool printing);
    void finished(const korvo::PosSaveOutcome &outcome);
    // After an edit, a conversion or a branch order was saved.
    void closeRequested();

private:
    QCoro::Task<PosSaveOutcome> run(std::optional<QString> action);
    QCoro::Task<void> reloadForm();

    CheckoutPageInputs m_page;
    QPointer<InvoiceCreationCubit> m_form;
    QPointer<CartCubit> m_cart;
    CheckoutSubmission *m_submission;
    bool m_busy = false;
    bool m_printing = false;
};

} // namespace korvo
