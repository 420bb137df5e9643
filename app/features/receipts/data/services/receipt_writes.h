#pragma once

#include "database/tables/money_tables.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The way back from one local write: its steps' inverses, run newest first in a transaction
// of their own when the server refuses the write (online-only companies).
class WriteJournal {
public:
    using Step = std::function<void(db::AppDatabase &)>;
    void add(Step undo) { m_steps.push_back(std::move(undo)); }
    std::size_t mark() const { return m_steps.size(); }
    // Inside a database block: undoes the steps recorded since `from`, newest first.
    void undoSince(db::AppDatabase &db, std::size_t from) const;
    bool empty() const { return m_steps.empty(); }

private:
    std::vector<Step> m_steps;
};

// The receipt writes as they run inside one database block: balance moves, invoice payments,
// rows, cheque papers and requests. Every change it makes is recorded in the journal when one
// is given.
class ReceiptWrites {
public:
    using Json = nlohmann::ordered_json;

    ReceiptWrites(db::AppDatabase &db, QDateTime now, WriteJournal *journal = nullptr);

    // The stored balance of the party; 0 when the party or its balance is missing.
    double sourceBalance(const QString &sourceType, qint64 partyId) const;
    // Throws "customer_no_longer_exists" / "supplier_no_longer_exists" for a party not stored.
    void assertPartyStored(const std::optional<QString> &sourceType, std::optional<qint64> partyId) const;
    // Customers owe: "in" lowers their balance; suppliers are owed: "in" raises it.
    void updateBalance(const QString &direction, std::optional<qint64> partyId, const QString &sourceType,
        double amount) const;
    void moveVault(const QString &direction, std::optional<qint64> vaultId, double amount) const;
    // Throws "invoice_not_found" for an invoice not stored.
    void applyInvoicePayment(const QString &invoiceId, double amount) const;
    double invoiceShare(const db::Receipt &receipt) const;
    // Takes (−1) or gives (+1) the receipt's share on its invoice, when that invoice exists.
    void moveLinkedInvoice(const db::Receipt &receipt, double sign) const;

    struct Inserted {
        qint64 id = 0;
        qint64 outboxId = 0;
    };
    // A new row with its party move, and its vault move or its paper.
    Inserted insert(const db::ReceiptsCompanion &receipt, const std::optional<QString> &chequeId,
        std::optional<qint64> signedInUser, std::optional<qint64> bodyUser) const;
    // Replaces the stored row by the new one, moving what the stored row moved back first.
    // `enqueue` false is the undo of an edit.
    qint64 update(const db::Receipt &stored, const db::Receipt &next, std::optional<qint64> bodyUser,
        bool enqueue = true) const;
    // Deletes the row, moving the party and (when its money is there) the vault back; with
    // `takeInvoiceShare` its invoice gives the share back first.
    qint64 remove(const db::Receipt &stored, bool takeInvoiceShare) const;
    // The refusal key for a manual vault movement, or none for any other receipt.
    std::optional<QString> vaultAdjustmentLock(const db::Receipt &receipt) const;
    // Every refusal an edit or a delete meets before writing.
    void assertChangeable(const db::Receipt &receipt) const;

    // Records the cheque row's state now, to put back on undo.
    void noteCheque(const QString &chequeId) const;
    void noteChequesOfReceipt(qint64 receiptId) const;

    db::AppDatabase &database() const { return m_db; }
    const QDateTime &now() const { return m_now; }
    WriteJournal *journal() const { return m_journal; }

private:
    void addPartyBalance(const QString &table, qint64 id, double change) const;

    db::AppDatabase &m_db;
    QDateTime m_now;
    WriteJournal *m_journal;
};

} // namespace korvo
