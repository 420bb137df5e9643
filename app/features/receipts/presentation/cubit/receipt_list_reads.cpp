#include "features/receipts/presentation/cubit/receipt_list_reads.h"

#include "features/receipts/data/repositories/receipt_repository.h"

namespace korvo::receipts {

QCoro::Task<std::vector<db::Receipt>> RepositoryReceiptReads::allReceipts()
{
    co_return co_await m_repository.getAllReceipts();
}

QCoro::Task<std::vector<db::Customer>> RepositoryReceiptReads::allCustomers()
{
    co_return co_await m_repository.getAllCustomers();
}

QCoro::Task<std::vector<db::Supplier>> RepositoryReceiptReads::allSuppliers()
{
    co_return co_await m_repository.getAllSuppliers();
}

QCoro::Task<std::vector<db::CashVault>> RepositoryReceiptReads::cashVaults()
{
    co_return co_await m_repository.getAllCashVaults();
}

QCoro::Task<std::vector<db::Receipt>> RepositoryReceiptReads::receiptsOfGroup(db::Receipt receipt)
{
    co_return co_await m_repository.receiptsOfGroup(std::move(receipt));
}

QCoro::Task<void> RepositoryReceiptReads::revert(std::vector<qint64> ids)
{
    co_await m_repository.revertDistributedReceipt(std::move(ids));
}

QCoro::Task<std::optional<QString>> RepositoryReceiptReads::userNameOf(std::optional<qint64> userId)
{
    co_return co_await m_repository.userNameOf(userId);
}

QCoro::Task<std::map<QString, QString>> RepositoryReceiptReads::invoiceNumbersOf(
    std::vector<db::Receipt> receipts)
{
    const QHash<QString, QString> numbers = co_await m_repository.invoiceNumbersOf(std::move(receipts));
    std::map<QString, QString> out;
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        out.emplace(it.key(), it.value());
    }
    co_return out;
}

QCoro::Task<std::optional<QString>> RepositoryReceiptReads::vaultAdjustmentLock(db::Receipt receipt)
{
    co_return co_await m_repository.vaultAdjustmentLock(std::move(receipt));
}

} // namespace korvo::receipts
