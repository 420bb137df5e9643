#include "features/receipts/data/services/receipt_writes.h"

#include "core/errors/user_facing_exception.h"
#include "core/utils/rounding.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/layer/field_codec.h"
#include "features/cheques/data/cheque_register.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/receipts/data/services/receipt_payloads.h"

#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace receipt_writes_cpp {

bool isCustomer(const std::optional<QString> &sourceType)
{
    return sourceType == QStringLiteral("customer");
}

bool isSupplier(const std::optional<QString> &sourceType)
{
    return sourceType == QStringLiteral("supplier");
}

double appliedOf(const db::Receipt &receipt)
{
    return receipt.appliedAmount ? *receipt.appliedAmount : receipt.amount.value_or(0);
}

void merge(nlohmann::ordered_json &body, const nlohmann::ordered_json &more)
{
    for (auto it = more.begin(); it != more.end(); ++it) {
        body[it.key()] = it.value();
    }
}

} // namespace receipt_writes_cpp
} // namespace

void WriteJournal::undoSince(db::AppDatabase &db, std::size_t from) const
{
    for (std::size_t i = m_steps.size(); i > from; --i) {
        m_steps[i - 1](db);
    }
}

ReceiptWrites::ReceiptWrites(db::AppDatabase &db, QDateTime now, WriteJournal *journal)
    : m_db(db)
    , m_now(std::move(now))
    , m_journal(journal)
{
}

double ReceiptWrites::sourceBalance(const QString &sourceType, qint64 partyId) const
{
    const QString table
        = sourceType == u"customer" ? QStringLiteral("customers") : QStringLiteral("suppliers");
    const db::SqlValue value = m_db.connection().scalar(
        QStringLiteral("SELECT balance FROM ") + table + QStringLiteral(" WHERE id = ?"), { partyId });
    if (const double *number = std::get_if<double>(&value)) {
        return *number;
    }
    if (const qint64 *whole = std::get_if<qint64>(&value)) {
        return double(*whole);
    }
    return 0;
}

void ReceiptWrites::assertPartyStored(
    const std::optional<QString> &sourceType, std::optional<qint64> partyId) const
{
    using namespace receipt_writes_cpp;
    if (!partyId || (!isCustomer(sourceType) && !isSupplier(sourceType))) {
        return;
    }
    const bool customer = isCustomer(sourceType);
    const db::SqlValue found
        = m_db.connection().scalar(customer ? QStringLiteral("SELECT 1 FROM customers WHERE id = ?")
                                            : QStringLiteral("SELECT 1 FROM suppliers WHERE id = ?"),
            { *partyId });
    if (db::isNull(found)) {
        throw UserFacingException(customer ? QStringLiteral("customer_no_longer_exists")
                                           : QStringLiteral("supplier_no_longer_exists"));
    }
}

void ReceiptWrites::addPartyBalance(const QString &table, qint64 id, double change) const
{
    if (change == 0) {
        return;
    }
    const int changed = m_db.connection().execute(QStringLiteral("UPDATE ") + table
            + QStringLiteral(" SET balance = COALESCE(balance, 0) + ?, updated_at = ? WHERE id = ?"),
        { change, db::FieldCodec<QDateTime>::toSql(m_now), id });
    if (changed > 0 && m_journal) {
        m_journal->add([table, id, change](db::AppDatabase &db) {
            db.connection().execute(QStringLiteral("UPDATE ") + table
                    + QStringLiteral(" SET balance = COALESCE(balance, 0) - ? WHERE id = ?"),
                { change, id });
        });
    }
}

void ReceiptWrites::updateBalance(
    const QString &direction, std::optional<qint64> partyId, const QString &sourceType, double amount) const
{
    if (!partyId) {
        return;
    }
    const bool in = direction == u"in";
    if (sourceType == u"customer") {
        addPartyBalance(QStringLiteral("customers"), *partyId, in ? -amount : amount);
    } else if (sourceType == u"supplier") {
        addPartyBalance(QStringLiteral("suppliers"), *partyId, in ? amount : -amount);
    }
}

void ReceiptWrites::moveVault(const QString &direction, std::optional<qint64> vaultId, double amount) const
{
    if (!vaultId || amount == 0) {
        return;
    }
    const double change = direction == u"in" ? amount : -amount;
    const int changed = m_db.connection().execute(
        QStringLiteral(
            "UPDATE cash_vaults SET current_balance = current_balance + ?, updated_at = ? WHERE id = ?"),
        { change, db::FieldCodec<QDateTime>::toSql(m_now), *vaultId });
    if (changed > 0 && m_journal) {
        m_journal->add([id = *vaultId, change](db::AppDatabase &db) {
            db.connection().execute(
                QStringLiteral("UPDATE cash_vaults SET current_balance = current_balance - ? WHERE id = ?"),
                { change, id });
        });
    }
}

void ReceiptWrites::applyInvoicePayment(const QString &invoiceId, double amount) const
{
    const std::optional<db::Invoice> invoice = m_db.invoicesDao().getById(invoiceId);
    if (!invoice) {
        throw UserFacingException(QStringLiteral("invoice_not_found"));
    }
    const double paid = invoice->paidAmount.value_or(0);
    const double total = invoice->netTotal ? *invoice->netTotal : invoice->totalAmount.value_or(0);
    const double due = roundMoney(total - (paid + amount));
    db::InvoicesCompanion change;
    change.paymentType = invoice_payment_lines::legacyTypeAfterCollection(
        m_db.invoicePaymentsDao().forInvoice(invoiceId), due);
    change.paidAmount = std::optional<double>(roundMoney(paid + amount));
    change.dueAmount = std::optional<double>(due > 0 ? due : 0.0);
    change.currentBalance = std::optional<double>(invoice->currentBalance.value_or(0) - amount);
    change.updatedAt = std::optional<QDateTime>(m_now);
    m_db.invoices().update(m_db.connection(), change, QStringLiteral("id = ?"), { invoiceId });
    if (m_journal) {
        db::InvoicesCompanion back;
        back.paymentType = invoice->paymentType;
        back.paidAmount = invoice->paidAmount;
        back.dueAmount = invoice->dueAmount;
        back.currentBalance = invoice->currentBalance;
        back.updatedAt = invoice->updatedAt;
        m_journal->add([invoiceId, back](db::AppDatabase &db) {
            db.invoices().update(db.connection(), back, QStringLiteral("id = ?"), { invoiceId });
        });
    }
}

double ReceiptWrites::invoiceShare(const db::Receipt &receipt) const
{
    const std::optional<db::Invoice> invoice
        = receipt.invoiceId ? m_db.invoicesDao().getById(*receipt.invoiceId) : std::nullopt;
    const double applied = receipt.appliedAmount ? *receipt.appliedAmount : receipt.amount.value_or(0);
    if (invoice && invoice->currency && !invoice->currency->isEmpty()) {
        if (invoice->currency == receipt.currency) {
            return receipt.amount.value_or(0);
        }
        const double rate = invoice->exchangeRate.value_or(1.0);
        return roundMoney(applied / (rate > 0 ? rate : 1.0));
    }
    return applied;
}

void ReceiptWrites::moveLinkedInvoice(const db::Receipt &receipt, double sign) const
{
    if (!receipt.invoiceId || !m_db.invoicesDao().getById(*receipt.invoiceId)) {
        return;
    }
    applyInvoicePayment(*receipt.invoiceId, sign * invoiceShare(receipt));
}

void ReceiptWrites::noteCheque(const QString &chequeId) const
{
    if (!m_journal) {
        return;
    }
    const auto rows = m_db.cheques().select(m_db.connection(), QStringLiteral("WHERE id = ?"), { chequeId });
    if (rows.empty()) {
        m_journal->add([chequeId](db::AppDatabase &db) {
            db.cheques().deleteWhere(db.connection(), QStringLiteral("id = ?"), { chequeId });
        });
    } else {
        m_journal->add(
            [row = rows.front()](db::AppDatabase &db) { db.cheques().replace(db.connection(), row); });
    }
}

void ReceiptWrites::noteChequesOfReceipt(qint64 receiptId) const
{
    if (!m_journal) {
        return;
    }
    for (const db::Cheque &row :
        m_db.cheques().select(m_db.connection(), QStringLiteral("WHERE receipt_id = ?"), { receiptId })) {
        m_journal->add([row](db::AppDatabase &db) { db.cheques().replace(db.connection(), row); });
    }
}

ReceiptWrites::Inserted ReceiptWrites::insert(const db::ReceiptsCompanion &receipt,
    const std::optional<QString> &chequeId, std::optional<qint64> signedInUser,
    std::optional<qint64> bodyUser) const
{
    assertPartyStored(receipt.sourceType.optional(), receipt.sourceId.optional());
    ChequeRegister papers(m_db);
    const std::optional<QString> paper = chequeId ? papers.paperOf(receipt) : std::nullopt;

    Inserted out;
    out.id = m_db.receiptsDao().insert(receipt);
    if (m_journal) {
        m_journal->add([id = out.id](db::AppDatabase &db) {
            db.receipts().deleteWhere(db.connection(), QStringLiteral("id = ?"), { id });
        });
    }
    const QString type = receipt.type.optional().value_or(QString());
    const double amount = receipt.amount.optional().value_or(0);
    if (receipt.sourceType.hasValue() && receipt.sourceId.hasValue() && receipt.type.hasValue()
        && receipt.amount.hasValue()) {
        const double applied = receipt.appliedAmount.hasValue() ? receipt.appliedAmount.value() : amount;
        updateBalance(type, receipt.sourceId.value(), receipt.sourceType.value(), applied);
    }
    if (!paper) {
        if (receipt.vaultId.hasValue() && receipt.type.hasValue() && receipt.amount.hasValue()) {
            moveVault(type, receipt.vaultId.value(), amount);
        }
    } else {
        noteCheque(*chequeId);
        papers.open(*chequeId, receipt, *paper, out.id, signedInUser);
    }

    nlohmann::ordered_json body = receipt_payloads::createBody(receipt, bodyUser);
    if (receipt.shiftId.hasValue()) {
        body["shift_id"] = receipt.shiftId.value();
    }
    if (paper) {
        body["cheque_id"] = chequeId->toStdString();
    }
    out.outboxId = m_db.syncDao().enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"),
        QStringLiteral("POST"), out.id, QStringLiteral("create"), QString::fromStdString(body.dump()));
    return out;
}

qint64 ReceiptWrites::update(
    const db::Receipt &stored, const db::Receipt &next, std::optional<qint64> bodyUser, bool enqueue) const
{
    using namespace receipt_writes_cpp;
    ChequeRegister papers(m_db);
    // One decision for both sides: a paper still in hand moves no vault either way.
    const bool inVault = papers.vaultApplied(stored.id);
    const QString storedType = stored.type.value_or(QString());
    updateBalance(storedType, stored.sourceId, stored.sourceType.value_or(QString()), -appliedOf(stored));
    if (inVault) {
        moveVault(storedType, stored.vaultId, -stored.amount.value_or(0));
    }
    moveLinkedInvoice(stored, -1);

    m_db.receiptsDao().updateEntry(next);
    if (m_journal) {
        m_journal->add([stored](db::AppDatabase &db) { db.receipts().replace(db.connection(), stored); });
    }

    moveLinkedInvoice(next, +1);
    const QString type = next.type.value_or(QString());
    updateBalance(type, next.sourceId, next.sourceType.value_or(QString()), appliedOf(next));
    if (inVault) {
        moveVault(type, next.vaultId, next.amount.value_or(0));
    }
    noteChequesOfReceipt(stored.id);
    papers.follow(next);

    if (!enqueue) {
        return 0;
    }
    nlohmann::ordered_json body = receipt_payloads::updateBody(next, bodyUser);
    merge(body, receipt_payloads::movedBy(stored));
    db::SyncDao::EnqueueOptions options;
    options.serverId = next.id;
    return m_db.syncDao().enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"),
        QStringLiteral("PUT"), next.id, QStringLiteral("update"), QString::fromStdString(body.dump()),
        options);
}

qint64 ReceiptWrites::remove(const db::Receipt &stored, bool takeInvoiceShare) const
{
    using namespace receipt_writes_cpp;
    ChequeRegister papers(m_db);
    if (takeInvoiceShare) {
        moveLinkedInvoice(stored, -1);
    }
    const bool inVault = papers.vaultApplied(stored.id);
    const QString type = stored.type.value_or(QString());
    updateBalance(
        type, stored.sourceId.value_or(0), stored.sourceType.value_or(QString()), -appliedOf(stored));
    if (inVault) {
        moveVault(type, stored.vaultId, -stored.amount.value_or(0));
    }
    noteChequesOfReceipt(stored.id);
    papers.cancelForDelete(stored.id);
    m_db.receiptsDao().deleteEntry(stored);
    if (m_journal) {
        m_journal->add([stored](db::AppDatabase &db) { db.receipts().insert(db.connection(), stored); });
    }
    db::SyncDao::EnqueueOptions options;
    options.serverId = stored.id;
    return m_db.syncDao().enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"),
        QStringLiteral("DELETE"), stored.id, QStringLiteral("delete"),
        QString::fromStdString(receipt_payloads::movedBy(stored).dump()), options);
}

std::optional<QString> ReceiptWrites::vaultAdjustmentLock(const db::Receipt &receipt) const
{
    const bool manual = (!receipt.sourceType || receipt.sourceType->isEmpty()) && !receipt.invoiceId;
    if (!manual) {
        return std::nullopt;
    }
    return m_db.syncDao().hasUnsentVaultAdjustment(receipt.vaultId)
        ? QStringLiteral("receipt_vault_adjustment_unsent")
        : QStringLiteral("receipt_vault_adjustment_locked");
}

void ReceiptWrites::assertChangeable(const db::Receipt &receipt) const
{
    if (const auto lock = vaultAdjustmentLock(receipt)) {
        throw UserFacingException(*lock);
    }
}

} // namespace korvo
