#pragma once

#include "database/tables/money_tables.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/presentation/cubit/payment_amount_form.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class CartCubit;
class CartRepository;
class CashDrawer;
class InvoiceCreationCubit;
class InvoicePostSaveActions;
class InvoiceService;

// Where the screens' flows differ.
struct CheckoutFlowRules {
    // The after-save action is asked before the cart and the vault are looked at.
    bool actionFirst = false;
    // A purchase or purchase return is refused without its supplier.
    bool supplierRequired = true;
    // A failed save names what failed by the action: printing, an edit, a conversion or a new
    // invoice; otherwise every failure but a conversion's reads as a failed save and print.
    bool failureByAction = false;
};

// What the checkout page is for.
struct CheckoutPageInputs {
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    bool isEdit = false;
    // The invoice being edited.
    QString invoiceId;
    // The sale a return is made from.
    std::optional<QString> sourceInvoiceId;
    // Present only on the quotation conversion screen.
    std::optional<QString> quotationId;
    // Present only on the branch order screen.
    std::optional<QString> branchOrderId;
    CheckoutFlowRules rules {};
};

// What the split tender prompt starts from.
struct CheckoutSplitPrompt {
    bool splitMethods = false;
    bool splitVaults = false;
    // The chosen customer type's limit (0: none) and the customer's balance as it stands when
    // the cashier confirms (none without a customer): the prompt holds the tender to the limit.
    std::function<QCoro::Task<double>()> creditLimit;
    std::function<QCoro::Task<std::optional<double>>()> currentBalance;
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    std::optional<qint64> vaultId;
    double balanceBefore = 0;
    double netTotal = 0;
    bool hasParty = false;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::vector<db::CashVault> vaults;
    std::optional<PaymentLines> startingLines;
};

// What the paid-amount prompt of a credit invoice shows.
struct CheckoutAmountPrompt {
    double total = 0;
    QString invoiceNumber;
    double balanceBefore = 0;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    bool isEdit = false;
    QString invoiceId;
};

// The dialogs the flow asks; each gives none when the cashier backs out.
struct CheckoutPrompts {
    // The action for after the save ("save_only", "save_and_print", ...).
    std::function<QCoro::Task<std::optional<QString>>()> resolveAction;
    std::function<QCoro::Task<std::optional<SplitPaymentResult>>(CheckoutSplitPrompt)> splitPayment;
    std::function<QCoro::Task<std::optional<PaymentAmountResult>>(CheckoutAmountPrompt)> paymentAmount;
    // Whether the page is still shown; post-save actions show nothing on a page that is gone.
    std::function<bool()> shown;
};

// How one press of the create button ended.
struct CheckoutResult {
    enum class Kind {
        // A save was already running: this press did nothing.
        Ignored,
        // The cashier backed out of a prompt.
        Cancelled,
        // Stopped before anything was written.
        Refused,
        Saved,
        // The save failed; the cart and the form are as they were.
        Failed,
    };
    Kind kind = Kind::Cancelled;
    // Refused: the message key ("credit_limit_error" is a toast, the others red messages).
    QString refusalKey;
    // Refused, Saved, Failed: the translated text to show.
    QString message;
    // Saved: the stored invoice.
    QString invoiceId;
    // Saved, but a step after the save did not work: a warning that stays until dismissed.
    bool warning = false;
    // The warning is a failed print: it offers the printer settings.
    bool printFailed = false;
};

struct CheckoutSubmissionInputs {
    InvoiceService *service = nullptr;
    std::shared_ptr<InvoicePostSaveActions> postSave;
    // None: no drawer to open.
    std::shared_ptr<CashDrawer> drawer;
    // Clears the open cart when the page's cart holder has gone.
    CartRepository *cartRows = nullptr;
    // The cart currency's rate, for the credit limit in the base currency.
    CartCollaborators collaborators {};

    static CheckoutSubmissionInputs fromRegistry(di::ServiceRegistry &registry);
};

// The create button of the checkout: the checks before saving, the payment prompt, the credit
// limit, the save as a new invoice, an edit or a conversion, the drawer, the action after the
// save and the cleared cart. The page shows what it reports and leaves on `Saved`.
class CheckoutSubmission : public QObject {
    Q_OBJECT
public:
    CheckoutSubmission(CheckoutSubmissionInputs inputs, CheckoutPageInputs page, InvoiceCreationCubit &form,
        CartCubit &cart, CheckoutPrompts prompts, QObject *parent = nullptr);
    ~CheckoutSubmission() override;

    // One run per press: a press while a run is going gives `Ignored` at once. A given action
    // is used as it stands, without asking.
    QCoro::Task<CheckoutResult> submit(std::optional<QString> action = std::nullopt);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // From the save on until the flow ends: the page shows its progress dialog meanwhile.
    void savingChanged(bool saving);

private:
    QCoro::Task<CheckoutResult> run(std::optional<QString> givenAction);

    CheckoutSubmissionInputs m_in;
    CheckoutPageInputs m_page;
    QPointer<InvoiceCreationCubit> m_form;
    QPointer<CartCubit> m_cart;
    CheckoutPrompts m_prompts;
    bool m_running = false;
};

} // namespace korvo
