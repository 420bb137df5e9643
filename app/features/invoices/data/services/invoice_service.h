#pragma once

#include "core/costing/costing_environment.h"
#include "core/costing/costing_settings.h"
#include "core/permissions/write_action.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/vault_fx.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db
namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::events {
class AppEvents;
}
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

class CustomerLastPriceRecorder;
class LocalInvoiceNumberService;
class PreferenceStore;
class PurchaseSellingPrices;

// Everything the checkout hands over for one new confirmed document.
struct SaveInvoiceRequest {
    std::optional<qint64> customerId {};
    QDateTime invoiceDate {};
    QString localInvoiceNumber {};
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::vector<CartItemModel> lines {};
    double discount = 0;
    // Used only without payment lines.
    double paidAmount = 0;
    InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::Cash;
    std::optional<qint64> vaultId {};
    double totalAmount = 0;
    double tax = 0;
    std::optional<QString> note {};
    std::optional<qint64> supplierId {};
    // total - discount - loyalty discount + tax
    double netTotal = 0;
    std::optional<QString> branchOrderId {};
    InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
    std::optional<double> discountValue {};
    double loyaltyDiscount = 0;
    qint64 loyaltyPointsRedeemed = 0;
    std::optional<PaymentLines> paymentLines {};
    std::optional<QString> relatedInvoiceId {};
};

// What the checkout hands over when a saved invoice is saved over. Its type cannot change.
struct UpdateInvoiceRequest {
    QString invoiceId {};
    std::optional<QString> localInvoiceNumber {};
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::optional<qint64> customerId {};
    std::optional<qint64> supplierId {};
    // Used only without payment lines.
    std::optional<qint64> vaultId {};
    QDateTime invoiceDate {};
    std::vector<CartItemModel> lines {};
    double totalAmount = 0;
    double discount = 0;
    InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
    std::optional<double> discountValue {};
    // Only for the net check: the stored loyalty values stay.
    double loyaltyDiscount = 0;
    double tax = 0;
    double netTotal = 0;
    double paidAmount = 0;
    InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::Cash;
    // None: not given (the stored tender may stand); an empty list replaces it.
    std::optional<PaymentLines> paymentLines {};
    std::optional<QString> note {};
};

// How a stored invoice was paid, for the payment dialog of an edit.
struct InvoicePaidPart {
    // A receipt points at the invoice: its tender can no longer change.
    bool collectedSince = false;
    // The method of its only payment line, when it has exactly one.
    std::optional<InvoicePaymentMethod> paidBy;
    bool operator==(const InvoicePaidPart &) const = default;
};

// Settings the save reads on the caller's thread and hands to the database work.
struct InvoiceSaveSettings {
    costing::CostingSettings costing;
    // The company option "allow_negative_sales".
    bool negativeSalesAllowed = false;
    MultiCurrency multiCurrency;
    static InvoiceSaveSettings read(const PreferenceStore &store);
};

// The values of the invoice create request (POST "/invoices").
struct InvoiceCreateBody {
    QString id;
    QString localInvoiceNumber;
    std::optional<qint64> userId;
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    std::optional<qint64> customerId;
    std::optional<qint64> supplierId;
    std::optional<qint64> vaultId;
    InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::Cash;
    QDateTime invoiceDate;
    double totalAmount = 0;
    double discount = 0;
    InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
    double discountValue = 0;
    LoyaltyValues loyalty;
    double tax = 0;
    double netTotal = 0;
    std::optional<QString> note;
    double totalProfit = 0;
    double dueAmount = 0;
    double paidAmount = 0;
    double previousBalance = 0;
    double currentBalance = 0;
    std::optional<qint64> shiftId;
    std::optional<QString> relatedInvoiceId;
    std::optional<QString> branchOrderId;
    VaultFx fx;
    PaymentLines payments;
    struct Item {
        const CartItemModel *line = nullptr;
        double tax = 0;
        double profit = 0;
        std::optional<double> originalPurchasePrice;
    };
    std::vector<Item> items;

    // One JSON object, keys in their fixed order, reals in their shortest form.
    QString toJsonText() const;
};

// The one write path of new confirmed documents: checks, then one transaction holding the
// rows, their stock, cost, vault and balance effects and the outbox request, then the steps
// that follow a stored invoice, each guarded so a stored invoice is never reported as failed.
class InvoiceService {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        PreferenceStore *store = nullptr;
        costing::CostingEnvironment costing;
        // Online-only companies refuse writes while offline; unset lets every write through.
        std::function<void()> writeGuard;
        LocalInvoiceNumberService *numbers = nullptr;
        std::shared_ptr<sync::OutboxWriter> outbox;
        // Starts a drain of the push queue without waiting for it; unset does nothing.
        std::function<void()> startDrain;
        events::AppEvents *events = nullptr;
        std::shared_ptr<InvoiceVanGuard> vanGuard;
        std::shared_ptr<InvoiceShiftLookup> shifts;
        std::shared_ptr<InvoiceLoyaltyStamp> loyalty;
        std::shared_ptr<DebtAlerts> debtAlerts;
        // After a sale: each line's price remembered for its customer; unset remembers none.
        std::shared_ptr<CustomerLastPriceRecorder> lastPrices;
        // After a purchase: its new selling prices written to the products; unset writes none.
        std::shared_ptr<PurchaseSellingPrices> sellingPrices;
        // The company's multi-currency set-up; unset is off (every rate 1).
        std::function<MultiCurrency()> multiCurrency;
        std::function<QDateTime()> clock;
    };

    explicit InvoiceService(Inputs inputs);

    // Gives the new invoice's id.
    QCoro::Task<QString> saveInvoiceAsConfirmed(SaveInvoiceRequest request);
    // Rewrites a saved invoice in place: its old effects undone and the new ones applied, the
    // rows rewritten and one update request queued, all in one transaction.
    QCoro::Task<void> updateInvoiceAsConfirmed(UpdateInvoiceRequest request);
    // Marks the quotation converted and saves the new invoice that points at it, in one
    // transaction; a quotation converts once. The request's branch order and related invoice
    // are not used. Gives the new invoice's id.
    QCoro::Task<QString> convertQuotationToInvoice(QString quotationId, SaveInvoiceRequest request);

    QCoro::Task<std::optional<db::Invoice>> getInvoiceById(QString invoiceId);
    QCoro::Task<InvoicePaidPart> paidPartOf(QString invoiceId);
    // The stored lines of an invoice as cart lines (rows without a product, or whose product is
    // gone, are left out). Inside a database block; a failed read throws.
    static std::vector<CartItemModel> storedLinesOf(db::AppDatabase &db, const QString &invoiceId);

    // The checks, for the update and conversion paths as well.
    static void assertNetNotNegative(double discountTotal, double totalAmount, double tax, double netTotal);
    static void assertPaidHasVault(InvoiceTypeModel type, const std::optional<PaymentLines> &lines,
        std::optional<qint64> vaultId, double paid);
    // Inside a database block.
    static void assertStockAvailable(db::AppDatabase &db, InvoiceTypeModel type,
        const std::vector<CartItemModel> &lines, bool negativeAllowed,
        const std::optional<QString> &editingInvoiceId = std::nullopt);
    // `excludeInvoiceId`: the return being edited, which must not count against itself.
    static void assertReturnWithinOriginal(db::AppDatabase &db, InvoiceTypeModel type,
        const std::vector<CartItemModel> &lines, const QString &relatedInvoiceId,
        const std::optional<QString> &excludeInvoiceId = std::nullopt);
    // A missing exchange rate becomes "multi_currency.vault_no_rate" naming the currency.
    static VaultFx fxOrExplain(const std::function<VaultFx()> &read);

private:
    struct Settled;
    struct Prepared;
    struct Stored;
    // The checks and tender decisions of a new document, before anything is read for it.
    QCoro::Task<Settled> settle(SaveInvoiceRequest request);
    // Rates, parties, shift and settings; `rateFromVault` ignores the related document's rate.
    QCoro::Task<Prepared> prepare(Settled settled, bool rateFromVault);
    // Rows, effects and the create request, inside the caller's transaction.
    Stored writeNew(db::AppDatabase &db, db::Connection &c, const Prepared &p) const;
    // The guarded steps after the commit.
    QCoro::Task<void> afterSave(const Prepared &p, const Stored &stored, bool converted);
    // Remembered prices and purchase selling prices, after a save or an edit; only logged.
    QCoro::Task<void> writePricesBack(QString invoiceId, InvoiceTypeModel type,
        std::optional<qint64> customerId, QDateTime date, std::vector<CartItemModel> lines);
    costing::CostingEnvironment writeEnvironment() const;
    InvoiceSaveSettings saveSettings() const;
    MultiCurrency multiCurrencyOf(const InvoiceSaveSettings &settings) const;
    void requireDateRight(const QDateTime &date, WriteAction action) const;
    void assertNotBelowCost(
        InvoiceTypeModel type, const std::vector<CartItemModel> &lines, double rate) const;
    bool negativeStockAllowed(const InvoiceSaveSettings &settings) const;
    QDateTime now() const;

    Inputs m_in;
};

} // namespace korvo
