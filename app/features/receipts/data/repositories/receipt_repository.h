#pragma once

#include "core/images/image_pipeline.h"
#include "database/tables/people_parties.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/vault_fx.h"
#include "features/receipts/data/models/receipt_models.h"

#include <QDateTime>
#include <QHash>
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
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

class UserAccessScope;

// Keeps a van rep's receipts inside the rep's open van day. While none is registered every
// date and vault is admitted.
class ReceiptVanGuard {
public:
    virtual ~ReceiptVanGuard() = default;
    // Refuses with the guard's own keys ("vans.gate."...); may give the date to store instead.
    virtual QCoro::Task<std::optional<QDateTime>> admitNew(QDateTime date, std::optional<qint64> vaultId) = 0;
    virtual QCoro::Task<std::optional<QDateTime>> admitEdit(QDateTime storedDate, QDateTime date,
        std::optional<qint64> vaultId, std::optional<qint64> storedVaultId)
        = 0;
    virtual QCoro::Task<void> admitChange(std::optional<QDateTime> date, std::optional<qint64> vaultId) = 0;
};

// One payment as the receipt form enters it. Amounts are in the vault's currency.
struct ReceiptSaveRequest {
    std::vector<ReceiptAllocation> allocations;
    std::optional<QString> attachmentImagePath;
    ChequeDetails cheque;
    // The rate the user typed for the vault's currency; none or not above 0 takes the stored one.
    std::optional<double> exchangeRate;
    std::optional<QString> note;
    double onAccountAmount = 0;
    PaymentMethod paymentMethod = PaymentMethod::cash;
    std::optional<QDateTime> receiptDate;
    qint64 partyId = 0;
    ReceiptSourceType sourceType = ReceiptSourceType::customer;
    ReceiptType type = ReceiptType::receive;
    qint64 vaultId = 1;
};

// Who undoes receipts: a user (needs "receipts.delete") or the sync layer discarding a write
// the server never took (needs no right).
enum class ReceiptUndoBy { user, sync };

// Receipts: reads for the screens and statements, and every write with all its effects (party,
// vault and invoice figures, cheque rows, the outbox request) in one transaction per change.
// Rights are checked here, at the write.
class ReceiptRepository {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        const UserAccessScope *scope = nullptr;
        // The write guard (online-only without internet throws); none lets every write through.
        std::function<void()> writeGuard;
        // Asks the push queue to drain; not waited for.
        std::function<void()> startDrain;
        // Sends a request at once where the company works online-only; none sends nothing.
        std::shared_ptr<sync::OutboxWriter> outbox;
        std::shared_ptr<InvoiceShiftLookup> shifts;
        std::shared_ptr<ReceiptVanGuard> vanGuard;
        std::shared_ptr<DebtAlerts> debtAlerts;
        std::function<MultiCurrency()> multiCurrency;
        // Stages a picture inside the program's folders (a path read from data only when it is
        // there already); none uses the standard folders.
        std::function<QCoro::Task<std::optional<QString>>(std::optional<QString>, FileOrigin)> keepAttachment;
        // The signed-in user; none reads "loggedInUserId" from the registry.
        std::function<std::optional<qint64>()> signedInUser;
        std::function<QDateTime()> clock;
    };

    explicit ReceiptRepository(Inputs inputs);

    // ---- Reads ---------------------------------------------------------------------------

    // The vaults of the user's access scope (every vault without a scope or limit).
    QCoro::Task<std::vector<db::CashVault>> getAllCashVaults();
    QCoro::Task<std::vector<db::Customer>> getAllCustomers();
    QCoro::Task<std::vector<db::Supplier>> getAllSuppliers();
    QCoro::Task<std::vector<db::Receipt>> getAllReceipts();
    QCoro::Task<std::optional<db::Receipt>> getReceiptById(qint64 id);
    // Every receipt of its group in id order; the receipt alone without a group.
    QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt);
    // Open credit invoices of the party, oldest first.
    QCoro::Task<std::vector<db::Invoice>> getInvoiceByCustomerId(qint64 customerId);
    QCoro::Task<std::vector<db::Invoice>> getInvoiceBySupplierId(qint64 supplierId);
    QCoro::Task<PartyBalanceBreakdown> getBalanceBreakdown(ReceiptSourceType sourceType, qint64 partyId);
    QCoro::Task<std::optional<QString>> userNameOf(std::optional<qint64> userId);
    // Invoice id to its number (server number, else local number, else empty).
    QCoro::Task<QHash<QString, QString>> invoiceNumbersOf(std::vector<db::Receipt> receipts);
    // The translated refusal for a manual vault movement, or none for any other receipt.
    QCoro::Task<std::optional<QString>> vaultAdjustmentLock(db::Receipt receipt);
    // The receipt's share on its invoice, in the invoice's currency.
    QCoro::Task<double> invoiceShareOf(db::Receipt receipt);

    // ---- Writes --------------------------------------------------------------------------

    // One row per allocation above 0, then one for the amount on account; all of them with
    // their cheque rows, balance moves, invoice payments and requests in one transaction.
    // Answers the ids in writing order. Refuses "no_amount_to_distribute" when nothing is left,
    // and a missing invoice before anything is written.
    QCoro::Task<std::vector<qint64>> saveDistributedReceipt(ReceiptSaveRequest request);
    // One row as given, with all its effects; answers its id.
    QCoro::Task<qint64> insertReceipt(db::ReceiptsCompanion receipt);
    // Rewrites a stored receipt (same id): undoes the stored row's effects and applies the new
    // one. Needs "receipts.edit"; a receipt no longer stored is refused ("receipt_not_found").
    QCoro::Task<void> updateReceipt(db::Receipt receipt);
    // Deletes one receipt, moving the party and vault back; its invoice is left alone.
    QCoro::Task<void> deleteReceipt(db::Receipt receipt, ReceiptUndoBy by = ReceiptUndoBy::user);
    // Deletes the receipts highest id first, each invoice share taken back, in one transaction;
    // any refusal changes nothing. Ids without a row are skipped.
    QCoro::Task<void> revertDistributedReceipt(
        std::vector<qint64> ids, ReceiptUndoBy by = ReceiptUndoBy::user);
    // The receipt with its whole group.
    QCoro::Task<void> deleteReceiptGroup(db::Receipt receipt);

    // Records a payment (negative: takes it back) on an invoice, in the invoice's currency.
    // Inside a database block; throws "Invoice not found".
    static void applyInvoicePaymentLocally(db::AppDatabase &db, const QString &invoiceId, double amount);
    // Moves a party's balance: "customer" or "supplier"; other source types move nothing.
    static void updateBalance(db::AppDatabase &db, const QString &direction, std::optional<qint64> partyId,
        const QString &sourceType, double amount);
    // Moves a vault's balance: up for "in", down otherwise; no vault moves nothing.
    static void moveVault(
        db::AppDatabase &db, const QString &direction, std::optional<qint64> vaultId, double amount);
    // The share, read inside a database block.
    static double invoiceShareIn(db::AppDatabase &db, const db::Receipt &receipt);

private:
    struct Impl;
    std::shared_ptr<Impl> m;
};

} // namespace korvo
