#pragma once

#include "core/costing/costing_environment.h"
#include "core/costing/costing_settings.h"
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
}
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

class LocalInvoiceNumberService;
class PreferenceStore;

// Everything the checkout hands over for one new confirmed document.
struct SaveInvoiceRequest {
    std::optional<qint64> customerId {};
    QDateTime invoiceDate {};
    QString localInvoiceNumber {};
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::vector<CartItemModel> lines {};
    // The party's balance after this invoice, as the checkout computed it (document currency
    // for the change), and before it (base currency).
    double currentBalance = 0;
    double previousBalance = 0;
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
        // The company's multi-currency set-up; unset is off (every rate 1).
        std::function<MultiCurrency()> multiCurrency;
        std::function<QDateTime()> clock;
    };

    explicit InvoiceService(Inputs inputs);

    // Gives the new invoice's id.
    QCoro::Task<QString> saveInvoiceAsConfirmed(SaveInvoiceRequest request);

    // The checks, for the update and conversion paths as well.
    static void assertNetNotNegative(double discountTotal, double totalAmount, double tax, double netTotal);
    static void assertPaidHasVault(InvoiceTypeModel type, const std::optional<PaymentLines> &lines,
        std::optional<qint64> vaultId, double paid);
    // Inside a database block.
    static void assertStockAvailable(db::AppDatabase &db, InvoiceTypeModel type,
        const std::vector<CartItemModel> &lines, bool negativeAllowed,
        const std::optional<QString> &editingInvoiceId = std::nullopt);
    static void assertReturnWithinOriginal(db::AppDatabase &db, InvoiceTypeModel type,
        const std::vector<CartItemModel> &lines, const QString &relatedInvoiceId);
    // A missing exchange rate becomes "multi_currency.vault_no_rate" naming the currency.
    static VaultFx fxOrExplain(const std::function<VaultFx()> &read);

private:
    struct Settled;
    QCoro::Task<QString> saveInvoice(Settled settled);
    void assertNotBelowCost(
        InvoiceTypeModel type, const std::vector<CartItemModel> &lines, double rate) const;
    bool negativeStockAllowed(const InvoiceSaveSettings &settings) const;
    QDateTime now() const;

    Inputs m_in;
};

} // namespace korvo
