#include "features/invoices/data/services/invoice_payment_service.h"

#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "core/sync/balance_holds.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/money/receipts_dao.h"
#include "database/daos/sales/invoice_payments_dao.h"
#include "database/daos/sales/invoices_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "features/invoices/data/models/invoice_payment_line.h"
#include "features/invoices/data/services/invoice_effects.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_write_failure.h"

#include <QDebug>
#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace invoice_payment_service_cpp {

using json = nlohmann::ordered_json;

// Why an invoice takes no payment; shown inside "failed_to_pay_due_amount".
class NotPayable : public KorvoException {
public:
    explicit NotPayable(const QString &key)
        : KorvoException(key, {}, keyedText(QStringLiteral("NotPayable"), key, {}))
    {
    }
};

// Only a confirmed credit invoice takes a later payment.
void assertPayable(const std::optional<db::Invoice> &row)
{
    if (!row) {
        throw NotPayable(QStringLiteral("invoice_not_found"));
    }
    if (row->paymentType != QStringLiteral("deferred")) {
        throw NotPayable(QStringLiteral("invoice_not_credit"));
    }
    if (row->status != QStringLiteral("confirmed")) {
        throw NotPayable(QStringLiteral("invoice_pay.not_confirmed"));
    }
}

bool isReturn(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::ReturnSale || type == InvoiceTypeModel::ReturnPurchase;
}

std::string wireDate(const QDateTime &value)
{
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

json integerOrNull(std::optional<qint64> value)
{
    return value ? json(*value) : json(nullptr);
}

} // namespace invoice_payment_service_cpp
} // namespace

InvoicePaymentService::InvoicePaymentService(Inputs inputs)
    : m_in(std::move(inputs))
{
}

PaymentVault InvoicePaymentService::vaults() const
{
    PaymentVault::Inputs in;
    in.database = m_in.database;
    in.scope = m_in.scope;
    in.shifts = m_in.shifts;
    PreferenceStore *store = m_in.store;
    in.collector = [store]() -> std::optional<qint64> {
        return store ? store->getInt64(QStringLiteral("loggedInUserId")) : std::nullopt;
    };
    in.multiCurrency = m_in.multiCurrency;
    return PaymentVault(std::move(in));
}

QDateTime InvoicePaymentService::now() const
{
    return m_in.clock ? m_in.clock() : QDateTime::currentDateTime();
}

QCoro::Task<PaymentVaultChoice> InvoicePaymentService::choiceFor(QString invoiceId)
{
    PaymentVault vault = vaults();
    auto choosing = vault.choiceFor(std::move(invoiceId));
    co_return co_await std::move(choosing);
}

QCoro::Task<void> InvoicePaymentService::payInvoiceAmount(
    QString invoiceId, std::optional<qint64> vaultId, double amount)
{
    using namespace invoice_payment_service_cpp;
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, invoiceId](db::Connection &) { return db.invoicesDao().getById(invoiceId); });
    const std::optional<db::Invoice> stored = co_await std::move(reading);
    const std::optional<InvoiceTypeModel> storedType = stored && stored->invoiceType
        ? std::optional<InvoiceTypeModel>(invoice_type::fromString(*stored->invoiceType))
        : std::nullopt;
    WritePermissions::require(WriteAction::invoicePay, storedType, *m_in.registry);
    if (!std::isfinite(amount) || amount <= 0) {
        throw UserFacingException(QStringLiteral("invoice_pay.amount_required"));
    }

    struct Written {
        std::optional<qint64> customerId;
        qint64 payRow = 0;
        qint64 receiptRow = 0;
    };
    std::optional<Written> written;
    try {
        if (m_in.writeGuard) {
            m_in.writeGuard();
        }
        assertPayable(stored);
        PaymentVault payments = vaults();
        auto resolving = payments.resolve(stored, vaultId);
        const PaymentVault::Resolved target = co_await std::move(resolving);

        const MultiCurrency setup = m_in.multiCurrency ? m_in.multiCurrency() : MultiCurrency {};
        VaultFx fx;
        if (stored->currency && !stored->currency->isEmpty()) {
            auto rating = db.run([&db, setup, vault = target.vaultId](db::Connection &) {
                return InvoiceService::fxOrExplain([&] { return VaultFx::ofId(db, setup, vault); });
            });
            fx = co_await std::move(rating);
        }
        const QDateTime at = now();
        if (m_in.vanGuard) {
            auto admitting = m_in.vanGuard->admitNew(at, target.vaultId);
            co_await std::move(admitting);
        }

        const bool customerSide = stored->customerId.has_value();
        const QString sourceType = customerSide ? QStringLiteral("customer") : QStringLiteral("supplier");
        sync::PartyRefGuard parties(db);
        auto resolvingParty
            = parties.resolve(sourceType, customerSide ? stored->customerId : stored->supplierId,
                [&parties, stored, sourceType]() -> QCoro::Task<std::optional<qint64>> {
                    auto accepted = parties.acceptedPartyOf(stored, sourceType);
                    co_return co_await std::move(accepted);
                });
        const std::optional<qint64> party = co_await std::move(resolvingParty);
        const std::optional<qint64> userId
            = m_in.store ? m_in.store->getInt64(QStringLiteral("loggedInUserId")) : std::nullopt;

        auto writing = db.transaction([&](db::Connection &c) {
            // Read again under the write: two collections never build on the same paid amount.
            const std::optional<db::Invoice> row = db.invoicesDao().getById(invoiceId);
            assertPayable(row);
            const InvoiceTypeModel type = invoice_type::fromString(row->invoiceType.value_or(QString()));
            const double newPaid = VaultFx::round(amount + row->paidAmount.value_or(0));
            const double due = VaultFx::round(row->netTotal.value_or(0) - newPaid);
            const double dueStored = due > 0 ? due : 0;
            const double applied = fx.toBase(amount);
            const double signedApplied = isReturn(type) ? applied : -applied;
            const double balanceAfter = row->currentBalance.value_or(0) + signedApplied;
            const QString typeAfter = invoice_payment_lines::legacyTypeAfterCollection(
                db.invoicePaymentsDao().forInvoice(invoiceId), due);
            const bool moneyLeaves
                = type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnSale;

            db::InvoicesCompanion change;
            change.paymentType = typeAfter;
            change.paidAmount = std::optional<double>(newPaid);
            change.dueAmount = std::optional<double>(dueStored);
            change.updatedAt = std::optional<QDateTime>(at);
            change.currentBalance = std::optional<double>(balanceAfter);
            db.invoices().update(c, change, QStringLiteral("id = ?"), { invoiceId });

            VaultService(db).applyVaultBalance(target.vaultId, type, amount);
            BalanceService balances(db);
            if (party) {
                if (customerSide) {
                    balances.revertCustomerBalance(*party, -signedApplied);
                } else {
                    balances.revertSupplierBalance(*party, -signedApplied);
                }
            }

            db::ReceiptsCompanion receipt = db::ReceiptsCompanion::insert();
            receipt.userId = userId;
            receipt.vaultId = target.vaultId;
            receipt.invoiceId = invoiceId;
            const QString receiptType = moneyLeaves ? QStringLiteral("out") : QStringLiteral("in");
            receipt.type = receiptType;
            receipt.sourceType = sourceType;
            receipt.sourceId = std::optional<qint64>(party.value_or(0));
            receipt.amount = std::optional<double>(amount);
            receipt.currency = fx.currency;
            receipt.exchangeRate = fx.currency ? std::optional<double>(fx.rate) : std::nullopt;
            receipt.appliedAmount = fx.currency ? std::optional<double>(applied) : std::nullopt;
            receipt.paymentMethod = QStringLiteral("cash");
            receipt.receiptDate = std::optional<QDateTime>(at);
            receipt.shiftId = target.shiftId;
            receipt.createdAt = std::optional<QDateTime>(at);
            const qint64 receiptId = db.receiptsDao().insert(receipt);

            json pay = json::object();
            pay["amount"] = amount;
            pay["paid_amount"] = newPaid;
            pay["due_amount"] = dueStored;
            pay["payment_type"] = typeAfter.toStdString();
            pay["vault_id"] = target.vaultId;
            if (target.shiftId) {
                pay["shift_id"] = *target.shiftId;
            }
            if (fx.currency) {
                pay["exchange_rate"] = fx.rate;
            }
            const std::vector<sync::BalanceHolds::Id> partyIds {
                party ? sync::BalanceHolds::Id(*party) : sync::BalanceHolds::Id(std::nullopt)
            };
            const json moved = sync::BalanceHolds::moved({ target.vaultId },
                customerSide ? partyIds : std::vector<sync::BalanceHolds::Id> {},
                customerSide ? std::vector<sync::BalanceHolds::Id> {} : partyIds);
            for (auto it = moved.begin(); it != moved.end(); ++it) {
                pay[it.key()] = it.value();
            }
            db::SyncDao::EnqueueOptions options;
            options.serverId = invoiceId;
            const qint64 payRow
                = db.syncDao().enqueue(QStringLiteral("/invoices/") + invoiceId + QStringLiteral("/pay"),
                    QStringLiteral("invoice"), QStringLiteral("POST"), invoiceId, QStringLiteral("pay"),
                    QString::fromStdString(pay.dump()), options);

            qint64 receiptRow = 0;
            if (receiptId > 0) {
                json body = json::object();
                body["vault_id"] = target.vaultId;
                body["invoice_id"] = invoiceId.toStdString();
                body["type"] = receiptType.toStdString();
                body["source_type"] = sourceType.toStdString();
                body["source_id"] = party.value_or(0);
                body["amount"] = amount;
                if (fx.currency) {
                    body["currency"] = fx.currency->toStdString();
                    body["exchange_rate"] = fx.rate;
                    body["applied_amount"] = applied;
                }
                body["payment_method"] = "cash";
                body["receipt_date"] = wireDate(at);
                body["shift_id"] = integerOrNull(target.shiftId);
                body["update_invoice"] = false;
                body["update_vault"] = false;
                body["update_balance"] = false;
                if (payRow > 0) {
                    body["_q_pay_row"] = payRow;
                }
                receiptRow = db.syncDao().enqueue(QStringLiteral("/receipts"), QStringLiteral("receipt"),
                    QStringLiteral("POST"), receiptId, QStringLiteral("create"),
                    QString::fromStdString(body.dump()));
            }
            return Written { customerSide ? party : std::nullopt, payRow, receiptRow };
        });
        written = co_await std::move(writing);
    } catch (const UserFacingException &) {
        throw;
    } catch (...) {
        throw invoiceWriteFailure(QStringLiteral("failed_to_pay_due_amount"), std::current_exception());
    }

    // Online-only: both requests go now, the pay request first; a refusal has undone the write
    // and is the answer.
    if (m_in.outbox && written) {
        for (const qint64 row : { written->payRow, written->receiptRow }) {
            auto sending = m_in.outbox->finishEnqueue(row);
            co_await std::move(sending);
        }
    }

    // The collection is stored: what follows never fails it.
    if (m_in.startDrain) {
        try {
            m_in.startDrain();
        } catch (const std::exception &error) {
            qDebug() << "InvoicePaymentService: drain not started:" << error.what();
        }
    }
    if (m_in.debtAlerts && written && written->customerId) {
        startDetached(m_in.debtAlerts->refreshCustomerDebt(*written->customerId),
            QStringLiteral("InvoicePaymentService: debt alert"));
    }
}

} // namespace korvo
