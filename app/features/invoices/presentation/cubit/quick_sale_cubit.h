#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/presentation/cubit/quick_sale_state.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::printing {
class InvoiceSettingsService;
}

namespace korvo {

class CashVaultsRepository;
class CustomerRepository;
class CustomerTypeRepository;
class InvoiceService;
class LocalInvoiceNumberService;

struct QuickSaleInputs {
    CustomerRepository *customers = nullptr;
    CustomerTypeRepository *customerTypes = nullptr;
    CashVaultsRepository *vaults = nullptr;
    const printing::InvoiceSettingsService *settings = nullptr;
    InvoiceService *invoices = nullptr;
    LocalInvoiceNumberService *numbers = nullptr;
    // Whether the signed-in user sells from a van; unset: no van.
    std::function<bool()> fromVan;
    // Lets the sale cart's currency follow a vault; unset leaves it as it is.
    std::function<QCoro::Task<void>(std::optional<qint64> vaultId)> followVault;
    // Base units per unit of the sale cart's currency; unset: 1.
    std::function<double()> cartRate;
    std::function<QDateTime()> clock;
};

// What the sheet worked out for one save, in the cart's currency. The balances are for the
// printout: the save stores the customer's own, read in its transaction.
struct QuickSaleSaveInput {
    QString invoiceNumber;
    std::vector<CartItemModel> lines;
    std::optional<PaymentLines> paymentLines;
    double balanceAfter = 0;
    double discount = 0;
    double paid = 0;
    double balanceBefore = 0;
    double subtotal = 0;
    double tax = 0;
    double total = 0;
};

// The quick sale sheet's state: customer, method, vault, split switch and type discount, and
// the save of the sale cart as a confirmed sale.
class QuickSaleCubit : public QObject {
    Q_OBJECT
public:
    explicit QuickSaleCubit(QuickSaleInputs inputs, QObject *parent = nullptr);
    ~QuickSaleCubit() override;

    const QuickSaleState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }
    // The chosen customer type's default discount in percent; 0 without one.
    double discountPercent() const { return m_discountPercent; }

    // A given customer is chosen and locked.
    QCoro::Task<void> load(std::optional<qint64> customerId);
    // The type discount is taken on `cartTotal`. A customer that is not found stays chosen; an
    // active one missing from the list (added since the load) joins it.
    QCoro::Task<void> setCustomer(std::optional<qint64> customerId, double cartTotal = 0);
    // Leaves split mode.
    void setPaymentMethod(InvoicePaymentMethod method);
    void setVault(qint64 vaultId);
    // Switches on only when splitting is allowed; off always.
    void toggleSplitMode();
    // Keeps the type discount in step with the cart, ignoring changes under half a cent.
    void refreshDiscount(double subtotal);

    std::optional<db::Customer> customerById(qint64 id) const;
    // The chosen customer's type's limit; 0 (none) for a walk-in sale or an unknown type.
    QCoro::Task<double> creditLimit();
    // The chosen customer's balance as stored now (none for a walk-in sale, 0 for a customer not
    // found); the state follows it, so the limit is checked against what the customer owes at
    // the moment of the sale.
    QCoro::Task<std::optional<double>> balanceNow();
    // Whether a balance after this sale, in the cart's currency, goes over a limit above 0.
    QCoro::Task<bool> exceedsCreditLimit(double balanceBefore, double balanceAfter);
    QCoro::Task<QString> peekInvoiceNumber();

    // The saved invoice's id; none, with nothing stored, while another save runs. Throws
    // std::logic_error before the load and passes every save failure on.
    QCoro::Task<std::optional<QString>> save(QuickSaleSaveInput input);

Q_SIGNALS:
    void stateChanged(const korvo::QuickSaleState &state);

private:
    const QuickSaleReady *ready() const;
    void emitState(QuickSaleState state);
    void emitReady(QuickSaleReady ready);
    void followVault(std::optional<qint64> vaultId);

    QuickSaleInputs m_in;
    QuickSaleState m_state;
    double m_discountPercent = 0;
    // Each setCustomer call; only the newest publishes.
    quint64 m_customerCall = 0;
    bool m_closed = false;
};

} // namespace korvo
