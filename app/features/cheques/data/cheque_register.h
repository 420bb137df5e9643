#pragma once

#include "database/tables/money_tables.h"

#include <QString>
#include <optional>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The papers taken or given with receipts: a cheque, or a bank transfer received into a van's
// vault. Every call runs inside a database block (the receipt's own transaction).
class ChequeRegister {
public:
    explicit ChequeRegister(db::AppDatabase &database);

    // "cheque", "transfer", or none when the money reaches the vault at once.
    std::optional<QString> paperOf(const db::ReceiptsCompanion &receipt) const;
    // Inserts the paper's row for a new receipt; `receipt` carries the applied amount if any.
    void open(const QString &chequeId, const db::ReceiptsCompanion &receipt, const QString &kind,
        qint64 receiptId, std::optional<qint64> signedInUser) const;
    std::optional<db::Cheque> ofReceipt(qint64 receiptId) const;
    // Whether the receipt's money is in its vault: true without a paper.
    bool vaultApplied(qint64 receiptId) const;
    // An edited receipt's paper takes its party, invoice, vault, amounts and paper data; its
    // status stays.
    void follow(const db::Receipt &receipt) const;
    // "cheque_closed" when the paper moved on; "cheque_method_fixed" when the edit would open a
    // paper or change the method of one.
    void assertEditable(const db::Receipt &stored, const std::optional<QString> &newMethod,
        const std::optional<qint64> &newVaultId = std::nullopt,
        const std::optional<QString> &newType = std::nullopt) const;
    void assertDeletable(const db::Receipt &stored) const;
    static void assertNotClosed(const db::Cheque &cheque);
    // The receipt's papers become "cancelled" and leave the vault.
    void cancelForDelete(qint64 receiptId) const;
    // Whether a vault belongs to a van.
    bool isVanVault(std::optional<qint64> vaultId) const;

private:
    db::AppDatabase &m_db;
};

} // namespace korvo
