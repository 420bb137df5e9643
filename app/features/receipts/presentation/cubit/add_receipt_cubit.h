#pragma once

#include "database/tables/people_parties.h"
#include "database/tables/sales_documents.h"
#include "features/receipts/data/models/receipt_models.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace korvo {
class ReceiptRepository;
}
namespace korvo::events {
class AppEvents;
}

namespace korvo::receipts {

enum class AddReceiptStatus { initial, loading, allDataLoaded, formChanged, error, success };

// What the receipt form shows: the pick lists, the vaults and the open invoices in the chosen
// vault's currency (with `allDataLoaded`), or the message of a refusal (with `error`).
struct AddReceiptState {
    AddReceiptStatus status = AddReceiptStatus::initial;
    std::vector<db::Customer> customers;
    std::vector<db::Supplier> suppliers;
    std::vector<db::CashVault> cashVaults;
    std::vector<db::Invoice> invoices;
    QString message;
};

// The cheque fields of the form as typed.
struct ChequeFormController {
    QString number;
    QString bankName;
    QString companyName;
    std::optional<QDateTime> writeDate;
    std::optional<QDateTime> dueDate;
    std::optional<QString> imagePath;

    ChequeDetails details() const;
    void loadFrom(const db::Receipt &receipt);
    void clear() { *this = ChequeFormController {}; }
};

// The chosen vault's currency as the form holds it: no code for the base currency.
struct ReceiptFxInput {
    std::optional<QString> code;
    QString rateText;
    // The currency has no stored rate; only the next load clears it.
    bool missing = false;

    // The typed rate when a currency applies and the text is a positive number.
    std::optional<double> value() const;
    bool invalid() const { return code.has_value() && (missing || !value()); }
    double toBase(double amount) const;
};

// A currency and rate for a vault, as the currencies give it.
struct ReceiptVaultRate {
    std::optional<QString> code;
    std::optional<double> rate; // none: the currency has no usable rate
};

struct ReceiptSaveWarning {
    QString title;
    QString body;
    QString hint;
};

// The receipt form: a new receipt spread over a party's open invoices or put on account, or
// the edit of a standalone one. Every value the screens show lives here; they send each edit.
class AddReceiptCubit : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        ReceiptRepository *repository = nullptr;
        // The vault's currency and rate (the kept rate wins when above 0); none registered:
        // every vault holds the base currency.
        std::function<QCoro::Task<ReceiptVaultRate>(db::CashVault vault, std::optional<double> keep)>
            vaultRate;
        events::AppEvents *events = nullptr;
        std::function<QDateTime()> clock;
    };

    explicit AddReceiptCubit(Inputs inputs, QObject *parent = nullptr);

    const AddReceiptState &state() const { return m_state; }

    // ---- loading and choices -------------------------------------------------------------
    QCoro::Task<void> loadAllData(std::optional<qint64> preSelectedCustomerId = std::nullopt,
        std::optional<qint64> preSelectedSupplierId = std::nullopt,
        std::optional<ReceiptType> preSelectedType = std::nullopt,
        std::optional<ReceiptSourceType> preSelectedSourceType = std::nullopt);
    void loadReceiptForEdit(const db::Receipt &receipt);

    void setReceiptType(ReceiptType type);
    void setSourceType(ReceiptSourceType type);
    void setCustomer(std::optional<qint64> id);
    void setSupplier(std::optional<qint64> id);
    void setCashVault(std::optional<qint64> id);
    void setDate(QDateTime date);
    void setPaymentMethod(PaymentMethod method);
    void setPaymentMode(ReceiptPaymentMode mode);
    void setChequeWriteDate(std::optional<QDateTime> date);
    void setChequeDueDate(std::optional<QDateTime> date);
    void setChequeImagePath(std::optional<QString> path);
    void setAttachmentImagePath(std::optional<QString> path);
    void setChequeNumber(const QString &text) { m_cheque.number = text; }
    void setChequeBankName(const QString &text) { m_cheque.bankName = text; }
    void setChequeCompanyName(const QString &text) { m_cheque.companyName = text; }
    void setNote(const QString &text) { m_noteText = text; }
    // The amount as typed; marks it as the user's own while it is not blank.
    void onAmountEdited(const QString &text);
    void onRateEdited(const QString &text);

    // ---- allocation ----------------------------------------------------------------------
    void autoDistribute();
    void setAllocation(const QString &invoiceId, double amount);
    void toggleAllocation(const QString &invoiceId);
    void clearAllocations();
    // Throws std::logic_error for an invoice that is not listed.
    double dueOf(const QString &invoiceId) const;

    // ---- saving --------------------------------------------------------------------------
    QCoro::Task<void> saveReceipt();
    QCoro::Task<void> updateReceipt(db::Receipt receipt);
    // Back to the values of a new form, without emitting.
    void clearForm();
    void close();
    bool isClosed() const { return m_closed; }

    // ---- held values ---------------------------------------------------------------------
    const QString &amountText() const { return m_amountText; }
    const QString &noteText() const { return m_noteText; }
    const ChequeFormController &cheque() const { return m_cheque; }
    const std::optional<QString> &attachmentImagePath() const { return m_attachment; }
    std::optional<ReceiptType> receiptType() const { return m_receiptType; }
    std::optional<ReceiptSourceType> sourceType() const { return m_sourceType; }
    PaymentMethod paymentMethod() const { return m_paymentMethod; }
    std::optional<qint64> customerId() const { return m_customerId; }
    std::optional<qint64> supplierId() const { return m_supplierId; }
    std::optional<qint64> vaultId() const { return m_vaultId; }
    // An edited receipt's vault is outside the user's scope: no vault is chosen for it.
    bool vaultLeftScope() const { return m_vaultLeftScope; }
    const QDateTime &receiptDate() const { return m_receiptDate; }
    const std::vector<std::pair<QString, double>> &allocations() const { return m_allocations; }
    double allocationOf(const QString &invoiceId) const;
    bool amountTyped() const { return m_amountTyped; }
    bool pendingLoaded() const { return m_pendingLoaded; }
    bool isEditing() const { return m_isEditing; }
    const std::vector<db::Customer> &customerChoices() const { return m_customerChoices; }
    const std::vector<db::Supplier> &supplierChoices() const { return m_supplierChoices; }
    const std::vector<db::CashVault> &cashVaults() const { return m_cashVaults; }
    const std::vector<db::Invoice> &openInvoices() const { return m_openInvoices; }
    const std::vector<db::Invoice> &filteredInvoices() const { return m_filteredInvoices; }
    const ReceiptFxInput &fx() const { return m_fx; }

    // ---- figures -------------------------------------------------------------------------
    ChequeDetails chequeDetails() const;
    std::optional<QString> chequeDateError() const;
    double selectedPartyBalance() const;
    std::optional<PartyBalanceBreakdown> partyBreakdown() const;
    std::optional<double> partyBalanceAfter() const;
    double enteredAmount() const;
    double enteredBase() const;
    double totalAllocated() const;
    double unallocatedAmount() const;
    bool isOverAllocated() const;
    double onAccountAmount() const;
    double advanceAmount() const;
    bool hasPendingInvoices() const { return !m_filteredInvoices.empty(); }
    bool offersPaymentModes() const;
    ReceiptPaymentMode paymentMode() const;
    bool showsInvoiceList() const { return paymentMode() == ReceiptPaymentMode::invoices; }
    std::optional<QString> invoicesModeError() const;
    bool exceedsPartyBalance() const;
    std::vector<ReceiptSaveWarning> saveWarnings() const;

    // 150 → "150", 12.5 → "12.5", 12.34 → "12.34"; 0 or less → "".
    static QString formatAmount(double amount);

Q_SIGNALS:
    void stateChanged();

private:
    void validateForm();
    void emitState(AddReceiptState state);
    void emitLoaded();
    void emitStatus(AddReceiptStatus status, QString message = {});
    void refreshChoices();
    void resetPartyState();
    void applyDefaultVault();
    void startInvoiceLoad();
    void startRateLoad(std::optional<double> keep);
    QCoro::Task<void> loadInvoices(quint64 epoch, ReceiptSourceType type, qint64 partyId);
    QCoro::Task<void> loadRate(quint64 epoch, std::optional<db::CashVault> vault, std::optional<double> keep);
    void filterByVault();
    void syncAmountWithAllocations();
    bool receivesFromChosenParty() const;
    std::optional<QString> firstSaveRefusal() const;
    QDateTime now() const;

    Inputs m_inputs;
    AddReceiptState m_state;
    bool m_closed = false;

    QString m_amountText;
    QString m_noteText;
    ChequeFormController m_cheque;
    std::optional<QString> m_attachment;
    std::optional<ReceiptType> m_receiptType;
    std::optional<ReceiptSourceType> m_sourceType;
    PaymentMethod m_paymentMethod = PaymentMethod::cash;
    std::optional<qint64> m_customerId;
    std::optional<qint64> m_supplierId;
    std::optional<qint64> m_vaultId;
    bool m_vaultLeftScope = false;
    QDateTime m_receiptDate;
    std::vector<std::pair<QString, double>> m_allocations;
    bool m_amountTyped = false;
    std::optional<ReceiptPaymentMode> m_chosenPaymentMode;
    bool m_pendingLoaded = false;
    bool m_isEditing = false;
    std::vector<db::Customer> m_customers;
    std::vector<db::Supplier> m_suppliers;
    std::vector<db::CashVault> m_cashVaults;
    std::vector<db::Invoice> m_openInvoices;
    std::vector<db::Invoice> m_filteredInvoices;
    std::optional<qint64> m_keptCustomerId;
    std::optional<qint64> m_keptSupplierId;
    std::vector<db::Customer> m_customerChoices;
    std::vector<db::Supplier> m_supplierChoices;
    ReceiptFxInput m_fx;
    std::optional<double> m_keptRate;
    // Raised by every new party or vault choice: a load started for an earlier choice is dropped.
    quint64 m_partyEpoch = 0;
    quint64 m_vaultEpoch = 0;
};

} // namespace korvo::receipts
