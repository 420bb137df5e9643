#include "features/cheques/data/cheque_register.h"

#include "core/errors/user_facing_exception.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "features/cheques/data/cheque_actions.h"

namespace korvo {

ChequeRegister::ChequeRegister(db::AppDatabase &database)
    : m_db(database)
{
}

bool ChequeRegister::isVanVault(std::optional<qint64> vaultId) const
{
    if (!vaultId) {
        return false;
    }
    const db::SqlValue found = m_db.connection().scalar(
        QStringLiteral("SELECT 1 FROM vans WHERE cash_vault_id = ? LIMIT 1"), { *vaultId });
    return !db::isNull(found);
}

std::optional<QString> ChequeRegister::paperOf(const db::ReceiptsCompanion &receipt) const
{
    const std::optional<QString> method = receipt.paymentMethod.optional();
    if (method == QStringLiteral("cheque")) {
        return QStringLiteral("cheque");
    }
    // A bank transfer received into a van's vault is accounted for like a cheque by the rep.
    if (method == QStringLiteral("bank") && receipt.type.optional() != QStringLiteral("out")
        && isVanVault(receipt.vaultId.optional())) {
        return QStringLiteral("transfer");
    }
    return std::nullopt;
}

void ChequeRegister::open(const QString &chequeId, const db::ReceiptsCompanion &receipt, const QString &kind,
    qint64 receiptId, std::optional<qint64> signedInUser) const
{
    const bool out = receipt.type.optional() == QStringLiteral("out");
    const double amount = receipt.amount.optional().value_or(0);
    db::ChequesCompanion cheque;
    cheque.id = chequeId;
    cheque.receiptId = std::optional<qint64>(receiptId);
    cheque.originReceiptId = std::optional<qint64>(receiptId);
    cheque.direction = out ? QStringLiteral("out") : QStringLiteral("in");
    cheque.kind = kind;
    cheque.partyType = receipt.sourceType.optional();
    cheque.partyId = receipt.sourceId.optional();
    cheque.invoiceId = receipt.invoiceId.optional();
    cheque.vaultId = receipt.vaultId.optional();
    cheque.amount = amount;
    cheque.appliedAmount = receipt.appliedAmount.optional().value_or(amount);
    cheque.number = receipt.chequeNumber.optional();
    cheque.bankName = receipt.chequeBankName.optional();
    cheque.dueDate = receipt.chequeDueDate.optional();
    cheque.status = out ? QStringLiteral("issued") : QStringLiteral("in_hand");
    cheque.holderUserId = out ? std::nullopt : signedInUser;
    cheque.createdAt = std::optional<QDateTime>(QDateTime::currentDateTime());
    m_db.cheques().insert(m_db.connection(), cheque);
}

std::optional<db::Cheque> ChequeRegister::ofReceipt(qint64 receiptId) const
{
    const auto rows = m_db.cheques().select(
        m_db.connection(), QStringLiteral("WHERE receipt_id = ? ORDER BY created_at LIMIT 1"), { receiptId });
    return rows.empty() ? std::nullopt : std::optional<db::Cheque>(rows.front());
}

bool ChequeRegister::vaultApplied(qint64 receiptId) const
{
    const auto cheque = ofReceipt(receiptId);
    return !cheque || cheque->vaultApplied;
}

void ChequeRegister::follow(const db::Receipt &receipt) const
{
    const double amount = receipt.amount.value_or(0);
    db::ChequesCompanion change;
    change.partyType = receipt.sourceType;
    change.partyId = receipt.sourceId;
    change.invoiceId = receipt.invoiceId;
    change.vaultId = std::optional<qint64>(receipt.vaultId);
    change.amount = amount;
    change.appliedAmount = receipt.appliedAmount.value_or(amount);
    change.number = receipt.chequeNumber;
    change.bankName = receipt.chequeBankName;
    change.dueDate = receipt.chequeDueDate;
    m_db.cheques().update(m_db.connection(), change, QStringLiteral("receipt_id = ?"), { receipt.id });
}

void ChequeRegister::assertNotClosed(const db::Cheque &cheque)
{
    if (!isOpenChequeStatus(cheque.status) && cheque.status != u"legacy") {
        throw UserFacingException(QStringLiteral("cheque_closed"));
    }
}

void ChequeRegister::assertEditable(const db::Receipt &stored, const std::optional<QString> &newMethod,
    const std::optional<qint64> &newVaultId, const std::optional<QString> &newType) const
{
    const auto cheque = ofReceipt(stored.id);
    if (!cheque) {
        if (newMethod == QStringLiteral("cheque") && stored.paymentMethod != QStringLiteral("cheque")) {
            throw UserFacingException(QStringLiteral("cheque_method_fixed"));
        }
        // Turning a receipt into a transfer into a van's vault would open a paper as well.
        db::ReceiptsCompanion after;
        after.paymentMethod = newMethod.value_or(stored.paymentMethod.value_or(QString()));
        after.type = newType.value_or(stored.type.value_or(QString()));
        after.vaultId = newVaultId.value_or(stored.vaultId);
        if (newMethod != QStringLiteral("cheque") && paperOf(after)) {
            throw UserFacingException(QStringLiteral("cheque_method_fixed"));
        }
        return;
    }
    assertNotClosed(*cheque);
    if (newMethod && *newMethod != stored.paymentMethod.value_or(QString())) {
        throw UserFacingException(QStringLiteral("cheque_method_fixed"));
    }
}

void ChequeRegister::assertDeletable(const db::Receipt &stored) const
{
    if (const auto cheque = ofReceipt(stored.id)) {
        assertNotClosed(*cheque);
    }
}

void ChequeRegister::cancelForDelete(qint64 receiptId) const
{
    db::ChequesCompanion change;
    change.status = QStringLiteral("cancelled");
    change.vaultApplied = false;
    m_db.cheques().update(m_db.connection(), change, QStringLiteral("receipt_id = ?"), { receiptId });
}

} // namespace korvo
