#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/people_parties.h"

#include <QString>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::receipts {

// What the receipts list and the details page read and do through the receipt store; the
// registry's wiring answers it with the receipt repository.
class ReceiptListReads {
public:
    virtual ~ReceiptListReads();
    virtual QCoro::Task<std::vector<db::Receipt>> allReceipts() = 0;
    virtual QCoro::Task<std::vector<db::Customer>> allCustomers() = 0;
    virtual QCoro::Task<std::vector<db::Supplier>> allSuppliers() = 0;
    // The vaults of the user's access scope.
    virtual QCoro::Task<std::vector<db::CashVault>> cashVaults() = 0;
    // Every receipt of the receipt's group in ascending id order; the receipt alone without one.
    virtual QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt) = 0;
    // Deletes the receipts and takes back what they moved, all or nothing.
    virtual QCoro::Task<void> revert(std::vector<qint64> ids) = 0;
    virtual QCoro::Task<std::optional<QString>> userNameOf(std::optional<qint64> userId) = 0;
    virtual QCoro::Task<std::map<QString, QString>> invoiceNumbersOf(std::vector<db::Receipt> receipts) = 0;
    // A manual vault movement whose vault adjustment is locked: the refusal's text.
    virtual QCoro::Task<std::optional<QString>> vaultAdjustmentLock(db::Receipt receipt) = 0;
};

} // namespace korvo::receipts

namespace korvo {
class ReceiptRepository;
}

namespace korvo::receipts {

// The list's reads answered by the receipt repository.
class RepositoryReceiptReads : public ReceiptListReads {
public:
    explicit RepositoryReceiptReads(ReceiptRepository &repository)
        : m_repository(repository)
    {
    }
    QCoro::Task<std::vector<db::Receipt>> allReceipts() override;
    QCoro::Task<std::vector<db::Customer>> allCustomers() override;
    QCoro::Task<std::vector<db::Supplier>> allSuppliers() override;
    QCoro::Task<std::vector<db::CashVault>> cashVaults() override;
    QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt) override;
    QCoro::Task<void> revert(std::vector<qint64> ids) override;
    QCoro::Task<std::optional<QString>> userNameOf(std::optional<qint64> userId) override;
    QCoro::Task<std::map<QString, QString>> invoiceNumbersOf(std::vector<db::Receipt> receipts) override;
    QCoro::Task<std::optional<QString>> vaultAdjustmentLock(db::Receipt receipt) override;

private:
    ReceiptRepository &m_repository;
};

} // namespace korvo::receipts
