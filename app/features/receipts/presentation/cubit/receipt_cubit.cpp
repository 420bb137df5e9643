#include "features/receipts/presentation/cubit/receipt_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "features/receipts/data/models/receipt_models.h"

namespace korvo::receipts {

ReceiptListReads::~ReceiptListReads() = default;

ReceiptCubit::ReceiptCubit(ReceiptListReads &reads, QObject *parent)
    : QObject(parent)
    , m_reads(reads)
{
}

QCoro::Task<void> ReceiptCubit::loadReceipts()
{
    std::optional<ReceiptState> kept;
    if (isLoaded()) {
        kept = m_state;
    }
    co_await reload(std::move(kept));
}

QCoro::Task<void> ReceiptCubit::reload(std::optional<ReceiptState> kept)
{
    QPointer<ReceiptCubit> self(this);
    if (!kept) {
        ReceiptState loading;
        loading.status = ReceiptStatus::loading;
        emitState(std::move(loading));
    }
    try {
        ReceiptState next;
        next.status = ReceiptStatus::loaded;
        next.receipts = co_await m_reads.allReceipts();
        if (!self) {
            co_return;
        }
        next.customers = co_await m_reads.allCustomers();
        if (!self) {
            co_return;
        }
        next.suppliers = co_await m_reads.allSuppliers();
        if (!self) {
            co_return;
        }
        next.cashVaults = co_await m_reads.cashVaults();
        if (!self) {
            co_return;
        }
        if (kept) {
            // A vault that left the user's scope silently drops out of the filter.
            if (kept->selectedVault) {
                for (const db::CashVault &vault : next.cashVaults) {
                    if (vault.id == kept->selectedVault->id) {
                        next.selectedVault = vault;
                        break;
                    }
                }
            }
            next.startDate = kept->startDate;
            next.endDate = kept->endDate;
        }
        next.filteredReceipts = filtered(next);
        emitState(std::move(next));
    } catch (const std::exception &error) {
        if (!self) {
            co_return;
        }
        ReceiptState failed;
        failed.status = ReceiptStatus::error;
        failed.message = ApiErrorHandler::getReadableMessage(error);
        emitState(std::move(failed));
    }
}

void ReceiptCubit::filterByDateRange(std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    if (!isLoaded()) {
        return;
    }
    ReceiptState next = m_state;
    next.startDate = std::move(start);
    next.endDate = std::move(end);
    next.filteredReceipts = filtered(next);
    emitState(std::move(next));
}

void ReceiptCubit::selectCashVault(std::optional<db::CashVault> vault)
{
    if (!isLoaded()) {
        return;
    }
    ReceiptState next = m_state;
    next.selectedVault = std::move(vault);
    next.filteredReceipts = filtered(next);
    emitState(std::move(next));
}

QCoro::Task<std::optional<QString>> ReceiptCubit::deleteReceipt(db::Receipt receipt)
{
    QPointer<ReceiptCubit> self(this);
    std::vector<db::Receipt> group;
    try {
        group = co_await m_reads.receiptsOfGroup(receipt);
    } catch (const std::exception &error) {
        co_return ApiErrorHandler::getReadableMessage(error);
    }
    if (!self) {
        co_return std::nullopt;
    }
    co_return co_await deleteReceipts(std::move(group));
}

QCoro::Task<std::optional<QString>> ReceiptCubit::deleteReceipts(std::vector<db::Receipt> receipts)
{
    QPointer<ReceiptCubit> self(this);
    std::optional<ReceiptState> kept;
    if (isLoaded()) {
        kept = m_state;
    }
    std::vector<qint64> ids;
    ids.reserve(receipts.size());
    for (const db::Receipt &receipt : receipts) {
        ids.push_back(receipt.id);
    }
    std::optional<QString> result;
    try {
        co_await m_reads.revert(std::move(ids));
    } catch (const std::exception &error) {
        result = ApiErrorHandler::getReadableMessage(error);
    }
    if (!self) {
        co_return result;
    }
    co_await reload(std::move(kept));
    co_return result;
}

QCoro::Task<ReceiptExtras> ReceiptCubit::extrasOf(std::vector<db::Receipt> receipts)
{
    ReceiptExtras extras;
    if (receipts.empty()) {
        co_return extras;
    }
    const std::optional<qint64> author = receipts.front().userId;
    extras.invoiceNumbers = co_await m_reads.invoiceNumbersOf(std::move(receipts));
    extras.createdBy = co_await m_reads.userNameOf(author);
    co_return extras;
}

QCoro::Task<std::optional<QString>> ReceiptCubit::vaultAdjustmentLock(db::Receipt receipt)
{
    co_return co_await m_reads.vaultAdjustmentLock(std::move(receipt));
}

std::vector<db::Receipt> ReceiptCubit::filtered(const ReceiptState &state)
{
    std::vector<db::Receipt> kept;
    for (const db::Receipt &receipt : state.receipts) {
        if (state.selectedVault && receipt.vaultId != state.selectedVault->id) {
            continue;
        }
        if (ReceiptPeriods::contains(receipt.receiptDate, state.startDate, state.endDate)) {
            kept.push_back(receipt);
        }
    }
    return kept;
}

std::vector<ReceiptRows> ReceiptCubit::groups(const std::vector<db::Receipt> &receipts)
{
    std::vector<ReceiptRows> out;
    for (ReceiptGroup &group : ReceiptGroup::from(receipts)) {
        out.push_back(std::move(group.receipts));
    }
    return out;
}

void ReceiptCubit::emitState(ReceiptState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

namespace ReceiptDetailsDialogLookup {

bool isCustomerReceipt(const db::Receipt &receipt)
{
    return receipt.sourceType == QStringLiteral("customer");
}

bool isCheque(const db::Receipt &receipt)
{
    return receipt.paymentMethod == QStringLiteral("cheque");
}

namespace {
template <typename Row>
const Row *receiptCubitFindParty(const std::vector<Row> &rows, std::optional<qint64> id)
{
    for (const Row &row : rows) {
        if (id && row.id == *id) {
            return &row;
        }
    }
    return nullptr;
}
} // namespace

QString sourceName(const ReceiptState &state, const db::Receipt &receipt)
{
    if (state.status != ReceiptStatus::loaded || !receipt.sourceId) {
        return l10n::text(u"not_specified");
    }
    if (isCustomerReceipt(receipt)) {
        const db::Customer *customer = receiptCubitFindParty(state.customers, receipt.sourceId);
        return customer && customer->name ? *customer->name : l10n::text(u"deleted_customer");
    }
    const db::Supplier *supplier = receiptCubitFindParty(state.suppliers, receipt.sourceId);
    return supplier && supplier->name ? *supplier->name : l10n::text(u"deleted_supplier");
}

std::optional<QString> sourceBalance(const ReceiptState &state, const db::Receipt &receipt)
{
    if (state.status != ReceiptStatus::loaded) {
        return std::nullopt;
    }
    double balance = 0;
    if (isCustomerReceipt(receipt)) {
        if (const db::Customer *customer = receiptCubitFindParty(state.customers, receipt.sourceId)) {
            balance = customer->balance.value_or(0);
        }
    } else if (const db::Supplier *supplier = receiptCubitFindParty(state.suppliers, receipt.sourceId)) {
        balance = supplier->balance.value_or(0);
    }
    return number_text::fixed(balance, 2);
}

QString paymentMethodName(const db::Receipt &receipt)
{
    if (receipt.paymentMethod == QStringLiteral("bank")) {
        return l10n::text(u"payment_method_bank");
    }
    if (receipt.paymentMethod == QStringLiteral("cheque")) {
        return l10n::text(u"payment_method_cheque");
    }
    return l10n::text(u"payment_method_cash");
}

QString receiptTypeName(const db::Receipt &receipt)
{
    return receipt.type == QStringLiteral("in") ? l10n::text(u"receipt_type_receive")
                                                : l10n::text(u"receipt_type_pay");
}

} // namespace ReceiptDetailsDialogLookup

} // namespace korvo::receipts
