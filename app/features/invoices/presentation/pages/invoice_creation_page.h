#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/checkout_submission.h"
#include "features/invoices/presentation/pages/invoice_route_inputs.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace korvo {

class CartProfitRow;
class CheckoutSubmission;
class CheckoutPartySection;
class CurrencyText;
class DiscountTypeToggle;
class InvoiceCreationCubit;
class InvoiceDateField;
class KorvoButton;
class KorvoLabel;
class KorvoModal;
class KorvoTextField;
struct InvoiceTotals;

namespace router {
class AppRouter;
}

// The checkout's inputs from the route's: a new invoice, an edit or a return.
CheckoutPageInputs checkoutInputsOf(const InvoiceRouteInputs &route);

// The phone and tablet checkout: the whole document on one scrolling form (number and date,
// party, payment and vault, the lines, the money summary, notes) over the action bar. Every
// figure comes from the form's and the cart's state holders; every edit goes back to them.
class InvoiceCreationPageView : public QWidget {
    Q_OBJECT
public:
    InvoiceCreationPageView(CheckoutPageInputs inputs, std::shared_ptr<InvoiceCreationCubit> form,
        std::shared_ptr<CartCubit> cart, router::AppRouter *router, QWidget *parent = nullptr);
    ~InvoiceCreationPageView() override;

    const CheckoutPageInputs &inputs() const { return m_in; }
    InvoiceCreationCubit &form() const { return *m_form; }
    CartCubit &cart() const { return *m_cart; }
    CheckoutPartySection *partySection() const { return m_party; }
    InvoiceDateField *dateField() const { return m_date; }
    KorvoLabel *numberLabel() const { return m_number; }
    KorvoTextField *discountField() const { return m_discount; }
    DiscountTypeToggle *discountToggle() const { return m_discountType; }
    KorvoTextField *notesField() const { return m_notes; }
    CurrencyText *totalCard() const { return m_totalCard; }
    KorvoButton *createButton() const { return m_create; }
    QWidget *itemsSection() const { return m_items; }
    CartProfitRow *profitRow() const { return m_profit; }
    // The label and amount texts of the summary rows, in order, as shown.
    QList<QPair<QString, QString>> summaryRows() const;
    bool isSaving() const { return m_saving; }

    // The key of the create button's label for this page's inputs.
    static QString createLabelKey(const CheckoutPageInputs &inputs);
    // Validates the form's fields (the vault) and shows their messages; true when all pass.
    bool validateForm();
    // Runs the save flow once; a press while a save runs does nothing.
    void submit();
    // The save's collaborators; the registry's unless set before the first press.
    void setSubmissionInputs(const CheckoutSubmissionInputs &inputs);
    // The progress dialog shown while the invoice is being stored.
    KorvoModal *progressDialog() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildHeaderSection();
    QWidget *buildFinancialSection();
    QWidget *buildNotesSection();
    QWidget *buildActionBar();
    void renderForm();
    void renderCart(const CartState &state);
    void renderItems();
    void renderFigures();
    InvoiceTotals totals() const;
    QCoro::Task<void> runSave();
    CheckoutSubmission *submission();
    void showSaving(bool saving);

    CheckoutPageInputs m_in;
    std::shared_ptr<InvoiceCreationCubit> m_form;
    std::shared_ptr<CartCubit> m_cart;
    QPointer<router::AppRouter> m_router;
    // The last cart state that says what the cart holds (transient notices are skipped).
    CartState m_cartShown;
    CheckoutPartySection *m_party = nullptr;
    KorvoLabel *m_number = nullptr;
    InvoiceDateField *m_date = nullptr;
    CurrencyText *m_totalCard = nullptr;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;
    KorvoTextField *m_discount = nullptr;
    DiscountTypeToggle *m_discountType = nullptr;
    QWidget *m_summary = nullptr;
    QVBoxLayout *m_summaryLayout = nullptr;
    CartProfitRow *m_profit = nullptr;
    KorvoTextField *m_notes = nullptr;
    KorvoButton *m_create = nullptr;
    QPointer<KorvoModal> m_progress;
    std::unique_ptr<CheckoutSubmissionInputs> m_submissionInputs;
    CheckoutSubmission *m_submission = nullptr;
    bool m_saving = false;
};

namespace InvoiceCreationPageFactory {
// The page over new state holders from the registry, closed with the page: the cart of the
// route's type, and the form loading the edited invoice, a preselected customer or a new one.
QWidget *create(const InvoiceRouteInputs &inputs);
} // namespace InvoiceCreationPageFactory

} // namespace korvo
