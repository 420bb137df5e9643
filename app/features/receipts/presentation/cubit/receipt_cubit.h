#pragma once

#include "features/receipts/presentation/cubit/receipt_list_filter.h"
#include "features/receipts/presentation/cubit/receipt_list_reads.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

namespace korvo::receipts {

enum class ReceiptStatus { initial, loading, loaded, error };

struct ReceiptState {
    ReceiptStatus status = ReceiptStatus::initial;
    std::vector<db::Receipt> receipts;
    // `receipts` within the period and the vault, same order.
    std::vector<db::Receipt> filteredReceipts;
    std::vector<db::Customer> customers;
    std::vector<db::Supplier> suppliers;
    std::vector<db::CashVault> cashVaults;
    std::optional<db::CashVault> selectedVault;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    QString message; // with `error`, already translated
};

struct ReceiptExtras {
    std::optional<QString> createdBy;
    std::map<QString, QString> invoiceNumbers;
};

// The receipts list's data with its period and vault filter. A reload keeps the filter and
// shows the old list until the new one is there.
class ReceiptCubit : public QObject {
    Q_OBJECT
public:
    explicit ReceiptCubit(ReceiptListReads &reads, QObject *parent = nullptr);

    const ReceiptState &state() const { return m_state; }
    bool isLoaded() const { return m_state.status == ReceiptStatus::loaded; }

    QCoro::Task<void> loadReceipts();
    void filterByDateRange(std::optional<QDateTime> start, std::optional<QDateTime> end);
    void selectCashVault(std::optional<db::CashVault> vault);
    // Deletes the receipt with the rest of its group; none, or the readable refusal.
    QCoro::Task<std::optional<QString>> deleteReceipt(db::Receipt receipt);
    QCoro::Task<std::optional<QString>> deleteReceipts(std::vector<db::Receipt> receipts);
    QCoro::Task<ReceiptExtras> extrasOf(std::vector<db::Receipt> receipts);
    QCoro::Task<std::optional<QString>> vaultAdjustmentLock(db::Receipt receipt);

    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    // The period and vault filter over a loaded state's receipts.
    static std::vector<db::Receipt> filtered(const ReceiptState &state);
    // Groups of `receipts` in the order their first rows come.
    static std::vector<ReceiptRows> groups(const std::vector<db::Receipt> &receipts);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> reload(std::optional<ReceiptState> kept);
    void emitState(ReceiptState state);

    ReceiptListReads &m_reads;
    ReceiptState m_state;
    bool m_closed = false;
};

// Names and figures of a receipt against a loaded list state.
namespace ReceiptDetailsDialogLookup {
bool isCustomerReceipt(const db::Receipt &receipt);
bool isCheque(const db::Receipt &receipt);
QString sourceName(const ReceiptState &state, const db::Receipt &receipt);
std::optional<QString> sourceBalance(const ReceiptState &state, const db::Receipt &receipt);
QString paymentMethodName(const db::Receipt &receipt);
QString receiptTypeName(const db::Receipt &receipt);
} // namespace ReceiptDetailsDialogLookup

} // namespace korvo::receipts
