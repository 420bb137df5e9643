#pragma once

#include "database/tables/logistics_branch_orders.h"
#include "features/invoices/presentation/cubit/invoice_creation_state.h"

#include <QDate>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::events {
class AppEvents;
}
namespace korvo::printing {
class InvoiceSettingsService;
}

namespace korvo {

class CashVaultsRepository;
class CustomerRepository;
class CustomerTypeRepository;
class InvoiceRepository;
class LocalInvoiceNumberService;
class SupplierRepository;
class UserAccessScope;

// What the checkout form reads and writes. The party reads and inserts are the party
// repositories' (the module binds them); the rest are registry objects.
struct InvoiceCreationInputs {
    std::function<QCoro::Task<std::vector<db::Customer>>()> allCustomers;
    std::function<QCoro::Task<std::optional<db::Customer>>(qint64)> customerById;
    std::function<QCoro::Task<std::optional<db::CustomerType>>(qint64)> customerTypeById;
    // Gives the new customer's id.
    std::function<QCoro::Task<qint64>(db::CustomersCompanion)> insertCustomer;
    std::function<QCoro::Task<std::vector<db::Supplier>>()> allSuppliers;
    std::function<QCoro::Task<qint64>(db::SuppliersCompanion)> insertSupplier;
    // Within the user's access scope.
    std::function<QCoro::Task<std::vector<db::CashVault>>()> cashVaults;
    // The next local invoice number, not reserved.
    std::function<QCoro::Task<QString>()> peekNextNumber;
    InvoiceRepository *invoices = nullptr;
    const printing::InvoiceSettingsService *settings = nullptr;
    // Van users: fewer payment methods, no split tender. None counts as no van.
    const UserAccessScope *scope = nullptr;
    // Follows parties whose local id the server replaced; none follows nothing.
    events::AppEvents *events = nullptr;
    // Makes the vault's currency the cart currency of the type (wire text), repricing the
    // open lines when `convert`; `keep` is a rate to use instead of the currency's own.
    // Unset while multi-currency is not set up.
    std::function<QCoro::Task<void>(
        std::optional<qint64> vaultId, QString invoiceType, std::optional<double> keep, bool convert)>
        syncCartCurrency;
    // The customer's loyalty points and the money `points` buy against a total; unset while
    // loyalty is not registered (no balance, nothing to redeem).
    std::function<QCoro::Task<std::optional<qint64>>(qint64 customerId)> loyaltyBalance;
    std::function<double(qint64 points, double total)> loyaltyQuote;
    std::function<QDateTime()> clock;

    // The reads and inserts bound to the stores; the other inputs stay unset.
    static InvoiceCreationInputs of(CustomerRepository &customers, CustomerTypeRepository &types,
        SupplierRepository &suppliers, CashVaultsRepository &vaults, InvoiceRepository &invoices,
        LocalInvoiceNumberService &numbers);
    // Everything from the registry; what is not registered stays unset.
    static InvoiceCreationInputs fromRegistry(di::ServiceRegistry &registry);
};

// The checkout form of one invoice: parties, vault, date, payment, split tender, and beside
// the state the notes, the discount and the loyalty redemption as plain values.
class InvoiceCreationCubit : public QObject {
    Q_OBJECT
public:
    explicit InvoiceCreationCubit(InvoiceCreationInputs inputs, QObject *parent = nullptr);
    ~InvoiceCreationCubit() override;

    const InvoiceCreationState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }

    // ---- loads (each replaces the whole state)
    // A new invoice, or the stored one when `isEdit` and the id is not empty.
    QCoro::Task<void> loadAllData(QString invoiceId, InvoiceTypeModel type, bool isEdit);
    QCoro::Task<void> loadAllDataWithPreselection(InvoiceTypeModel type, std::optional<qint64> customerId,
        std::optional<qint64> preSelectedSupplierId = std::nullopt);
    QCoro::Task<void> loadForBranchOrder(db::BranchOrder order, qint64 vaultId);

    // ---- setters (no effect before the form is loaded, unless said otherwise)
    QCoro::Task<void> setCustomer(std::optional<qint64> customerId);
    void setSupplier(std::optional<qint64> supplierId);
    // Starts the cart currency sync for the vault without waiting for it.
    void setVault(qint64 vaultId);
    // Only a method the user is offered; turns split tender off.
    void setPaymentMethod(InvoicePaymentMethod method);
    void setSplitMode(bool on);
    void toggleSplitMode();
    // These three hold in any state.
    void setDiscount(const QString &text);
    void setDiscountType(InvoiceDiscountType type);
    void setNotes(const QString &text);
    void setDate(const QDate &picked);
    // Loyalty points the cashier redeems on this invoice.
    void setPointsToRedeem(qint64 points);

    // ---- getters (fall back when the form is not loaded)
    std::optional<qint64> selectedCustomerId() const;
    std::optional<qint64> selectedSupplierId() const;
    std::optional<qint64> selectedVaultId() const;
    std::optional<qint64> selectedCustomerTypeId() const;
    std::optional<double> selectedCustomerBalance() const;
    std::optional<PaymentLines> paymentLines() const;
    std::optional<InvoiceTypeModel> selectedInvoiceType() const;
    // "0" before loading and when the form holds no number.
    QString invoiceNumberText() const;
    QDateTime selectedDate() const;
    InvoicePaymentMethod selectedPaymentMethod() const;
    bool splitMode() const;
    bool splitMethods() const;
    bool splitVaults() const;
    bool canSplit() const;
    // The methods this user may choose.
    std::vector<InvoicePaymentMethod> offeredMethods() const;
    const std::vector<db::CashVault> &cashVaults() const { return m_cashVaults; }

    const QString &notes() const { return m_notes; }
    const QString &discountText() const { return m_discountText; }
    InvoiceDiscountType discountType() const { return m_discountType; }
    // The typed discount; 0 when empty or unreadable.
    double discountValue() const;
    double discountAmountFor(double subtotal) const;
    // UI thread only.
    QString discountSummaryLabel() const;

    // ---- loyalty
    std::optional<qint64> loyaltyBalance() const { return m_loyaltyBalance; }
    qint64 pointsToRedeem() const { return m_pointsToRedeem; }
    // The redemption against the total before loyalty: an edited sale keeps its own, else
    // the quote for the chosen points, else none.
    LoyaltyRedemption loyaltyFor(double totalBeforeLoyalty) const;

    // ---- lookups and additions
    std::optional<db::Customer> getCustomerById(qint64 id) const;
    std::optional<db::Supplier> getSupplierById(qint64 id) const;
    // The name of the chosen customer, else of the chosen supplier; empty otherwise.
    QString selectedPartyName() const;
    // The chosen customer type's credit limit; 0 (no limit) without a type or a limit.
    QCoro::Task<double> getLimitClient();
    // The chosen customer's stored balance as it is now (not as loaded); none without one.
    QCoro::Task<std::optional<double>> currentCustomerBalance();
    // Insert, reread the list and choose the id the insert gave; the insert's failure is
    // passed on with nothing changed.
    QCoro::Task<qint64> addNewCustomer(QString address, QString name, QString phone);
    QCoro::Task<qint64> addNewSupplier(QString address, QString companyName, QString name, QString phone);

Q_SIGNALS:
    void stateChanged(const korvo::InvoiceCreationState &state);
    // The discount text or type, or a loyalty value, changed: totals are stale.
    void discountChanged();
    void notesChanged(const QString &notes);

private:
    struct SplitAccess;
    struct Lists {
        std::vector<db::Customer> customers;
        std::vector<db::Supplier> suppliers;
        std::vector<db::CashVault> vaults;
    };

    const InvoiceCreationDataLoaded *loaded() const;
    void emitState(InvoiceCreationState state);
    // Copies the loaded state, lets `change` edit it and publishes; nothing when not loaded.
    void update(const std::function<void(InvoiceCreationDataLoaded &)> &change);
    bool worksFromVan() const;
    QDateTime now() const;

    QCoro::Task<void> loadNew(InvoiceTypeModel type, std::optional<qint64> customerId,
        std::optional<qint64> supplierId, quint64 generation);
    QCoro::Task<void> loadEdit(QString invoiceId, InvoiceTypeModel type, quint64 generation);
    QCoro::Task<Lists> readLists();
    // Keeps the lists read; gives the vaults for the form.
    std::vector<db::CashVault> hold(Lists lists);
    // Narrows the party lists to the selectable ones, adds the split options and publishes.
    QCoro::Task<void> publishLoaded(
        InvoiceCreationDataLoaded form, std::optional<db::Invoice> editing, quint64 generation);
    QCoro::Task<SplitAccess> splitAccess(std::optional<QString> invoiceId);
    QCoro::Task<void> syncCartFx(std::optional<qint64> vaultId, InvoiceTypeModel type,
        std::optional<double> keep = std::nullopt, bool convert = true);
    void applyCustomerTypeDiscount(std::optional<double> percentage);
    void restoreDiscount(const db::Invoice &invoice);
    QCoro::Task<void> loyaltyCustomerChanged(
        std::optional<qint64> customerId, std::optional<db::Invoice> editing);
    void followPartyPromotions();
    void remapCustomer(qint64 from, qint64 to);
    void remapSupplier(qint64 from, qint64 to);

    InvoiceCreationInputs m_in;
    InvoiceCreationState m_state;
    std::vector<db::Customer> m_customers;
    std::vector<db::Supplier> m_suppliers;
    std::vector<db::CashVault> m_cashVaults;
    std::optional<QDateTime> m_editedStamp;
    QString m_notes;
    QString m_discountText;
    InvoiceDiscountType m_discountType = InvoiceDiscountType::Amount;
    std::optional<qint64> m_loyaltyBalance;
    qint64 m_pointsToRedeem = 0;
    // The loyalty values an edited sale was saved with.
    std::optional<LoyaltyRedemption> m_editedLoyalty;
    // Each load takes the next number; an older load's result is dropped.
    quint64 m_generation = 0;
    QMetaObject::Connection m_promotions;
    bool m_closed = false;
};

} // namespace korvo
