#include "features/receipts/data/repositories/receipt_repository.h"

#include "core/errors/user_facing_exception.h"
#include "core/files/attachment_file.h"
#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/session/current_actor.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/party_ref_guard.h"
#include "core/utils/detached_task.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/cheques/data/cheque_register.h"
#include "features/receipts/data/services/receipt_writes.h"

#include <QDebug>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace receipt_repository_cpp {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::vector<db::Invoice> openInvoices(db::AppDatabase &db, bool customer, qint64 partyId)
{
    const QString party = customer ? QStringLiteral("customer_id") : QStringLiteral("supplier_id");
    const QString kind = customer ? QStringLiteral("sale") : QStringLiteral("purchase");
    return db.invoices().select(db.connection(),
        QStringLiteral("WHERE ") + party
            + QStringLiteral(
                " = ? AND payment_type = 'deferred' AND (invoice_type = ? OR invoice_type IS NULL) "
                "AND (status IS NULL OR status <> 'cancelled') AND due_amount > 0.0 "
                "ORDER BY invoice_date ASC, created_at ASC"),
        { partyId, kind });
}

} // namespace receipt_repository_cpp
} // namespace

struct ReceiptRepository::Impl {
    Inputs in;

    db::AppDatabase &db() const { return *in.database; }
    di::ServiceRegistry &registry() const { return in.registry ? *in.registry : di::sl(); }
    QDateTime now() const { return in.clock ? in.clock() : QDateTime::currentDateTime(); }
    MultiCurrency setup() const { return in.multiCurrency ? in.multiCurrency() : MultiCurrency {}; }

    void guard() const
    {
        if (in.writeGuard) {
            in.writeGuard();
        }
    }

    std::optional<qint64> signedInUser() const
    {
        if (in.signedInUser) {
            return in.signedInUser();
        }
        return current_actor::currentActorId(registry());
    }

    std::optional<qint64> bodyUser(std::optional<qint64> rowUser) const
    {
        return current_actor::attributableActorId(rowUser, registry());
    }

    void requireCode(const QString &code) const
    {
        if (!WritePermissions::holds(code, registry())) {
            throw UserFacingException(QStringLiteral("no_permission_message"));
        }
    }

    QCoro::Task<std::optional<QString>> keep(std::optional<QString> path, FileOrigin origin) const
    {
        if (!path || path->isEmpty()) {
            co_return path;
        }
        if (in.keepAttachment) {
            auto keeping = in.keepAttachment(std::move(path), origin);
            co_return co_await std::move(keeping);
        }
        auto keeping = AttachmentPipeline::keep(std::move(path), ImageFolders::standard(), origin);
        co_return co_await std::move(keeping);
    }

    QCoro::Task<VaultFx> fxOf(std::optional<qint64> vaultId, std::optional<double> rate) const
    {
        db::AppDatabase *database = in.database;
        const MultiCurrency currencies = setup();
        const std::optional<double> keep = rate && *rate > 0 ? rate : std::nullopt;
        auto reading = database->run([database, currencies, vaultId, keep](db::Connection &) {
            return VaultFx::ofId(*database, currencies, vaultId, keep);
        });
        co_return co_await std::move(reading);
    }

    void afterCommit(const std::vector<std::optional<qint64>> &customers) const
    {
        if (in.debtAlerts) {
            QSet<qint64> seen;
            for (const auto &customer : customers) {
                if (customer && !seen.contains(*customer)) {
                    seen.insert(*customer);
                    startDetached(in.debtAlerts->refreshCustomerDebt(*customer),
                        QStringLiteral("ReceiptRepository: debt alert"));
                }
            }
        }
        if (in.startDrain) {
            try {
                in.startDrain();
            } catch (const std::exception &error) {
                qDebug() << "ReceiptRepository: drain not started:" << error.what();
            }
        }
    }

    struct Refusal {
        std::size_t index = 0;
        std::exception_ptr error;
    };

    // Online-only: the requests go now, in order. The first refusal takes back, in a
    // transaction of its own, that change and every later one (never sent); the changes the
    // server already took (before `index`) stay, for the caller to settle.
    QCoro::Task<std::optional<Refusal>> send(std::vector<qint64> outboxIds,
        std::shared_ptr<WriteJournal> journal, std::vector<std::size_t> marks) const
    {
        if (!in.outbox) {
            co_return std::nullopt;
        }
        for (std::size_t i = 0; i < outboxIds.size(); ++i) {
            if (outboxIds[i] <= 0) {
                continue;
            }
            std::exception_ptr refusal;
            try {
                auto sending = in.outbox->finishEnqueue(outboxIds[i]);
                co_await std::move(sending);
            } catch (...) {
                refusal = std::current_exception();
            }
            if (!refusal) {
                continue;
            }
            db::AppDatabase *database = in.database;
            std::vector<qint64> later(outboxIds.begin() + std::ptrdiff_t(i) + 1, outboxIds.end());
            for (const qint64 id : later) {
                if (id > 0) {
                    database->syncDao().takeSendAfterCommit(id);
                }
            }
            const std::size_t from = marks[i];
            try {
                auto undoing = database->transaction([database, journal, from, later](db::Connection &) {
                    for (const qint64 id : later) {
                        if (id > 0) {
                            database->syncDao().deletePendingSync(id);
                        }
                    }
                    journal->undoSince(*database, from);
                });
                co_await std::move(undoing);
            } catch (const std::exception &error) {
                qWarning() << "ReceiptRepository: undo of a refused write failed:" << error.what();
            }
            co_return Refusal { i, refusal };
        }
        co_return std::nullopt;
    }

    // A single change: its refusal, already undone, is the answer.
    QCoro::Task<void> sendOne(qint64 outboxId, std::shared_ptr<WriteJournal> journal) const
    {
        auto sending = send({ outboxId }, std::move(journal), { 0 });
        const std::optional<Refusal> refused = co_await std::move(sending);
        if (refused) {
            std::rethrow_exception(refused->error);
        }
    }
};

ReceiptRepository::ReceiptRepository(Inputs inputs)
    : m(std::make_shared<Impl>())
{
    m->in = std::move(inputs);
}

// ---- Reads -------------------------------------------------------------------------------

QCoro::Task<std::vector<db::CashVault>> ReceiptRepository::getAllCashVaults()
{
    if (!m->in.scope) {
        db::AppDatabase *database = m->in.database;
        auto reading
            = database->run([database](db::Connection &) { return database->cashVaultsDao().getAll(); });
        co_return co_await std::move(reading);
    }
    CashVaultsRepository vaults(m->db(), *m->in.scope);
    auto reading = vaults.getAllCashVaults();
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Customer>> ReceiptRepository::getAllCustomers()
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database](db::Connection &c) { return database->customers().select(c); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Supplier>> ReceiptRepository::getAllSuppliers()
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database](db::Connection &c) { return database->suppliers().select(c); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Receipt>> ReceiptRepository::getAllReceipts()
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database](db::Connection &) { return database->receiptsDao().getAll(); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<db::Receipt>> ReceiptRepository::getReceiptById(qint64 id)
{
    db::AppDatabase *database = m->in.database;
    auto reading
        = database->run([database, id](db::Connection &) { return database->receiptsDao().getById(id); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Receipt>> ReceiptRepository::receiptsOfGroup(db::Receipt receipt)
{
    if (!receipt.groupId || receipt.groupId->isEmpty()) {
        co_return std::vector<db::Receipt> { receipt };
    }
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, group = *receipt.groupId](db::Connection &) {
        return database->receiptsDao().getByGroupId(group);
    });
    std::vector<db::Receipt> rows = co_await std::move(reading);
    if (rows.empty()) {
        rows.push_back(receipt);
    }
    co_return rows;
}

QCoro::Task<std::vector<db::Invoice>> ReceiptRepository::getInvoiceByCustomerId(qint64 customerId)
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, customerId](db::Connection &) {
        return receipt_repository_cpp::openInvoices(*database, true, customerId);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Invoice>> ReceiptRepository::getInvoiceBySupplierId(qint64 supplierId)
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, supplierId](db::Connection &) {
        return receipt_repository_cpp::openInvoices(*database, false, supplierId);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<PartyBalanceBreakdown> ReceiptRepository::getBalanceBreakdown(
    ReceiptSourceType sourceType, qint64 partyId)
{
    db::AppDatabase *database = m->in.database;
    const bool customer = sourceType == ReceiptSourceType::customer;
    auto reading = database->run([database, customer, partyId](db::Connection &) {
        const auto invoices = receipt_repository_cpp::openInvoices(*database, customer, partyId);
        const double balance
            = ReceiptWrites(*database, QDateTime())
                  .sourceBalance(customer ? QStringLiteral("customer") : QStringLiteral("supplier"), partyId);
        return PartyBalanceBreakdown::of(invoices, balance);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> ReceiptRepository::userNameOf(std::optional<qint64> userId)
{
    if (!userId) {
        co_return std::nullopt;
    }
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, id = *userId](db::Connection &c) -> std::optional<QString> {
        const db::SqlValue name = c.scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), { id });
        if (const QString *text = std::get_if<QString>(&name)) {
            return *text;
        }
        return std::nullopt;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QHash<QString, QString>> ReceiptRepository::invoiceNumbersOf(std::vector<db::Receipt> receipts)
{
    QSet<QString> ids;
    for (const db::Receipt &receipt : receipts) {
        if (receipt.invoiceId) {
            ids.insert(*receipt.invoiceId);
        }
    }
    if (ids.isEmpty()) {
        co_return QHash<QString, QString> {};
    }
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, ids](db::Connection &) {
        QHash<QString, QString> numbers;
        for (const QString &id : ids) {
            const auto invoice = database->invoicesDao().getById(id);
            if (invoice) {
                numbers.insert(id,
                    invoice->invoiceNumber && !invoice->invoiceNumber->isEmpty()
                        ? *invoice->invoiceNumber
                        : invoice->localInvoiceNumber.value_or(QString()));
            }
        }
        return numbers;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> ReceiptRepository::vaultAdjustmentLock(db::Receipt receipt)
{
    db::AppDatabase *database = m->in.database;
    auto reading = database->run([database, receipt](db::Connection &) {
        return ReceiptWrites(*database, QDateTime()).vaultAdjustmentLock(receipt);
    });
    const std::optional<QString> key = co_await std::move(reading);
    co_return key ? std::optional<QString>(l10n::text(*key)) : std::nullopt;
}

QCoro::Task<double> ReceiptRepository::invoiceShareOf(db::Receipt receipt)
{
    db::AppDatabase *database = m->in.database;
    auto reading
        = database->run([database, receipt](db::Connection &) { return invoiceShareIn(*database, receipt); });
    co_return co_await std::move(reading);
}

double ReceiptRepository::invoiceShareIn(db::AppDatabase &db, const db::Receipt &receipt)
{
    return ReceiptWrites(db, QDateTime()).invoiceShare(receipt);
}

void ReceiptRepository::applyInvoicePaymentLocally(
    db::AppDatabase &db, const QString &invoiceId, double amount)
{
    ReceiptWrites(db, QDateTime::currentDateTime()).applyInvoicePayment(invoiceId, amount);
}

void ReceiptRepository::updateBalance(db::AppDatabase &db, const QString &direction,
    std::optional<qint64> partyId, const QString &sourceType, double amount)
{
    ReceiptWrites(db, QDateTime::currentDateTime()).updateBalance(direction, partyId, sourceType, amount);
}

void ReceiptRepository::moveVault(
    db::AppDatabase &db, const QString &direction, std::optional<qint64> vaultId, double amount)
{
    ReceiptWrites(db, QDateTime::currentDateTime()).moveVault(direction, vaultId, amount);
}

// ---- Writes ------------------------------------------------------------------------------

QCoro::Task<std::vector<qint64>> ReceiptRepository::saveDistributedReceipt(ReceiptSaveRequest request)
{
    std::shared_ptr<Impl> self = m;
    self->guard();
    const ReceiptKind kind = request.type == ReceiptType::pay ? ReceiptKind::pay : ReceiptKind::receive;
    if (!WritePermissions::allowsReceipt(kind, self->registry())) {
        throw WriteNotPermittedException(WriteAction::receiptCreate);
    }

    std::vector<ReceiptAllocation> rows;
    for (const ReceiptAllocation &allocation : request.allocations) {
        if (allocation.amount > 0 && std::isfinite(allocation.amount)) {
            rows.push_back(allocation);
        }
    }
    if (request.onAccountAmount > 0 && std::isfinite(request.onAccountAmount)) {
        rows.push_back(ReceiptAllocation { std::nullopt, request.onAccountAmount });
    }
    if (rows.empty()) {
        throw UserFacingException(QStringLiteral("no_amount_to_distribute"));
    }

    auto rating = self->fxOf(request.vaultId, request.exchangeRate);
    const VaultFx fx = co_await std::move(rating);

    QDateTime date = request.receiptDate.value_or(self->now());
    if (self->in.vanGuard) {
        auto admitting = self->in.vanGuard->admitNew(date, request.vaultId);
        if (const std::optional<QDateTime> given = co_await std::move(admitting)) {
            date = *given;
            request.receiptDate = date;
        }
    }

    auto keepingCheque = self->keep(request.cheque.imagePath, FileOrigin::picked);
    const std::optional<QString> chequeImage = co_await std::move(keepingCheque);
    auto keepingAttachment = self->keep(request.attachmentImagePath, FileOrigin::picked);
    const std::optional<QString> attachment = co_await std::move(keepingAttachment);

    const QString sourceType = toWire(request.sourceType);
    sync::PartyRefGuard parties(self->db());
    auto resolving = parties.resolve(sourceType, request.partyId);
    const qint64 partyId = (co_await std::move(resolving)).value_or(request.partyId);

    const std::optional<qint64> user = self->signedInUser();
    std::optional<qint64> shiftId;
    if (self->in.shifts && user) {
        try {
            auto finding = self->in.shifts->currentOpenShift(*user);
            shiftId = co_await std::move(finding);
        } catch (...) {
            shiftId = std::nullopt;
        }
    }
    const std::optional<qint64> bodyUser = self->bodyUser(std::nullopt);
    const std::optional<QString> groupId
        = rows.size() > 1 ? std::optional<QString>(receipt_repository_cpp::newUuid()) : std::nullopt;
    const QString type = toWire(request.type);
    const QString method = toWire(request.paymentMethod);
    const QDateTime at = self->now();
    // A paper opened with a row needs its id before the write; unused ids cost nothing.
    std::vector<QString> chequeIds;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        chequeIds.push_back(receipt_repository_cpp::newUuid());
    }

    struct Written {
        std::vector<qint64> ids;
        std::vector<qint64> outbox;
        std::vector<std::size_t> marks;
    };
    auto journal = std::make_shared<WriteJournal>();
    db::AppDatabase *database = self->in.database;
    auto writing = database->transaction([&, database, journal](db::Connection &) {
        ReceiptWrites writes(*database, at, journal.get());
        // Every invoice first: a missing one refuses the whole payment before any write.
        for (const ReceiptAllocation &row : rows) {
            if (row.invoiceId && !database->invoicesDao().getById(*row.invoiceId)) {
                throw UserFacingException(QStringLiteral("invoice_not_found"));
            }
        }
        writes.assertPartyStored(sourceType, partyId);
        Written out;
        double running = writes.sourceBalance(sourceType, partyId);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ReceiptAllocation &row = rows[i];
            const double base = fx.currency ? fx.toBase(row.amount) : row.amount;
            const bool lowers = (sourceType == u"customer") == (type == u"in");
            running = lowers ? running - base : running + base;

            db::ReceiptsCompanion cs;
            cs.vaultId = request.vaultId;
            cs.invoiceId = row.invoiceId;
            cs.groupId = groupId;
            cs.type = type;
            cs.sourceType = sourceType;
            cs.sourceId = std::optional<qint64>(partyId);
            cs.amount = std::optional<double>(row.amount);
            if (fx.currency) {
                cs.currency = fx.currency;
                cs.exchangeRate = std::optional<double>(fx.rate);
                cs.appliedAmount = std::optional<double>(fx.toBase(row.amount));
            }
            cs.balance = std::optional<double>(running);
            cs.paymentMethod = method;
            cs.receiptDate = request.receiptDate;
            cs.note = request.note && !request.note->isEmpty() ? request.note : std::nullopt;
            cs.chequeNumber = request.cheque.number;
            cs.chequeBankName = request.cheque.bankName;
            cs.chequeCompanyName = request.cheque.companyName;
            cs.chequeWriteDate = request.cheque.writeDate;
            cs.chequeDueDate = request.cheque.dueDate;
            cs.chequeImageUrl = chequeImage;
            cs.attachmentImageUrl = attachment;
            if (shiftId) {
                cs.shiftId = shiftId;
            }
            cs.createdAt = std::optional<QDateTime>(at);
            cs.updatedAt = std::optional<QDateTime>(at);

            out.marks.push_back(journal->mark());
            const ReceiptWrites::Inserted inserted = writes.insert(cs, chequeIds[i], user, bodyUser);
            out.ids.push_back(inserted.id);
            out.outbox.push_back(inserted.outboxId);
            if (row.invoiceId) {
                writes.applyInvoicePayment(*row.invoiceId, row.amount);
            }
        }
        return out;
    });
    const Written written = co_await std::move(writing);

    auto sending = self->send(written.outbox, journal, written.marks);
    const std::optional<Impl::Refusal> refused = co_await std::move(sending);
    if (refused) {
        // The rows the server took before the refusal are taken back through it too, so the
        // payment is all or nothing on both sides.
        if (refused->index > 0) {
            try {
                auto reverting
                    = revertDistributedReceipt(std::vector<qint64>(written.ids.begin(),
                                                   written.ids.begin() + std::ptrdiff_t(refused->index)),
                        ReceiptUndoBy::sync);
                co_await std::move(reverting);
            } catch (const std::exception &error) {
                qWarning() << "ReceiptRepository: taking back the accepted rows failed:" << error.what();
            }
        }
        std::rethrow_exception(refused->error);
    }
    self->afterCommit({ sourceType == u"customer" ? std::optional<qint64>(partyId) : std::nullopt });
    co_return written.ids;
}

QCoro::Task<qint64> ReceiptRepository::insertReceipt(db::ReceiptsCompanion receipt)
{
    std::shared_ptr<Impl> self = m;
    self->guard();
    const ReceiptKind kind
        = receipt.type.optional() == QStringLiteral("out") ? ReceiptKind::pay : ReceiptKind::receive;
    if (!WritePermissions::allowsReceipt(kind, self->registry())) {
        throw WriteNotPermittedException(WriteAction::receiptCreate);
    }
    if (self->in.vanGuard) {
        auto admitting = self->in.vanGuard->admitNew(
            receipt.receiptDate.optional().value_or(self->now()), receipt.vaultId.optional().value_or(1));
        if (const std::optional<QDateTime> given = co_await std::move(admitting)) {
            receipt.receiptDate = *given;
        }
    }
    if (receipt.chequeImageUrl.present()) {
        auto keeping = self->keep(receipt.chequeImageUrl.optional(), FileOrigin::picked);
        receipt.chequeImageUrl = co_await std::move(keeping);
    }
    if (receipt.attachmentImageUrl.present()) {
        auto keeping = self->keep(receipt.attachmentImageUrl.optional(), FileOrigin::picked);
        receipt.attachmentImageUrl = co_await std::move(keeping);
    }
    auto rating = self->fxOf(receipt.vaultId.optional().value_or(1), receipt.exchangeRate.optional());
    const VaultFx fx = co_await std::move(rating);
    if (fx.currency) {
        receipt.currency = fx.currency;
        receipt.exchangeRate = std::optional<double>(fx.rate);
        receipt.appliedAmount = std::optional<double>(fx.toBase(receipt.amount.optional().value_or(0)));
    } else {
        receipt.currency = db::Value<QString>::absent();
        receipt.exchangeRate = db::Value<double>::absent();
        receipt.appliedAmount = db::Value<double>::absent();
    }
    if (receipt.sourceType.hasValue() && receipt.sourceId.hasValue()) {
        sync::PartyRefGuard parties(self->db());
        auto resolving = parties.resolve(receipt.sourceType.value(), receipt.sourceId.value());
        if (const auto id = co_await std::move(resolving)) {
            receipt.sourceId = *id;
        }
    }
    const std::optional<qint64> user = self->signedInUser();
    if (self->in.shifts && user) {
        try {
            auto finding = self->in.shifts->currentOpenShift(*user);
            if (const auto shift = co_await std::move(finding)) {
                receipt.shiftId = *shift;
            }
        } catch (...) {
        }
    }
    const std::optional<qint64> bodyUser = self->bodyUser(receipt.userId.optional());
    const QString chequeId = receipt_repository_cpp::newUuid();
    const QDateTime at = self->now();
    auto journal = std::make_shared<WriteJournal>();
    db::AppDatabase *database = self->in.database;
    auto writing
        = database->transaction([database, receipt, chequeId, user, bodyUser, at, journal](db::Connection &) {
              return ReceiptWrites(*database, at, journal.get()).insert(receipt, chequeId, user, bodyUser);
          });
    const ReceiptWrites::Inserted inserted = co_await std::move(writing);
    auto sending = self->sendOne(inserted.outboxId, journal);
    co_await std::move(sending);
    self->afterCommit(
        { receipt.sourceType.optional() == QStringLiteral("customer") ? receipt.sourceId.optional()
                                                                      : std::nullopt });
    co_return inserted.id;
}

QCoro::Task<void> ReceiptRepository::updateReceipt(db::Receipt receipt)
{
    std::shared_ptr<Impl> self = m;
    self->guard();
    self->requireCode(QStringLiteral("receipts.edit"));
    db::AppDatabase *database = self->in.database;

    auto reading = database->run([database, id = receipt.id](db::Connection &) {
        const auto stored = database->receiptsDao().getById(id);
        if (stored) {
            ReceiptWrites(*database, QDateTime()).assertChangeable(*stored);
        }
        return stored;
    });
    const std::optional<db::Receipt> stored = co_await std::move(reading);
    // Without the stored row there is nothing to undo: moving the new amounts would double them.
    if (!stored) {
        throw UserFacingException(QStringLiteral("receipt_not_found"));
    }
    auto checking = database->run([database, stored, receipt](db::Connection &) {
        ChequeRegister(*database).assertEditable(
            *stored, receipt.paymentMethod, receipt.vaultId, receipt.type);
    });
    co_await std::move(checking);

    if (self->in.vanGuard) {
        const QDateTime date = receipt.receiptDate.value_or(stored->receiptDate.value_or(self->now()));
        auto admitting = self->in.vanGuard->admitEdit(
            stored->receiptDate.value_or(date), date, receipt.vaultId, stored->vaultId);
        if (const std::optional<QDateTime> given = co_await std::move(admitting)) {
            receipt.receiptDate = *given;
        }
    }

    const auto originOf = [&](const std::optional<QString> &path, const std::optional<QString> &was) {
        return path == was ? FileOrigin::stored : FileOrigin::picked;
    };
    auto keepingCheque
        = self->keep(receipt.chequeImageUrl, originOf(receipt.chequeImageUrl, stored->chequeImageUrl));
    receipt.chequeImageUrl = co_await std::move(keepingCheque);
    auto keepingAttachment = self->keep(
        receipt.attachmentImageUrl, originOf(receipt.attachmentImageUrl, stored->attachmentImageUrl));
    receipt.attachmentImageUrl = co_await std::move(keepingAttachment);

    // No rate typed: the stored row's rate while the vault stays; another vault takes its own.
    std::optional<double> rate = receipt.exchangeRate;
    if (!rate && receipt.vaultId == stored->vaultId) {
        rate = stored->exchangeRate;
    }
    auto rating = self->fxOf(receipt.vaultId, rate);
    const VaultFx fx = co_await std::move(rating);
    if (fx.currency) {
        receipt.currency = fx.currency;
        receipt.exchangeRate = fx.rate;
        receipt.appliedAmount = fx.toBase(receipt.amount.value_or(0));
    } else {
        receipt.currency = std::nullopt;
        receipt.exchangeRate = std::nullopt;
        receipt.appliedAmount = std::nullopt;
    }

    if (receipt.sourceType && receipt.sourceId) {
        sync::PartyRefGuard parties(self->db());
        const QString kind = *receipt.sourceType;
        auto resolving = parties.resolve(
            kind, receipt.sourceId, [&parties, stored, kind]() -> QCoro::Task<std::optional<qint64>> {
                auto accepted = parties.acceptedSourceOf(stored, kind);
                co_return co_await std::move(accepted);
            });
        if (const auto id = co_await std::move(resolving)) {
            receipt.sourceId = *id;
        }
    }

    const std::optional<qint64> bodyUser = self->bodyUser(receipt.userId);
    const QDateTime at = self->now();
    auto journal = std::make_shared<WriteJournal>();
    auto writing = database->transaction([database, receipt, bodyUser, at, journal](db::Connection &) {
        ReceiptWrites writes(*database, at, journal.get());
        // Read and checked again under the write: the undo uses the row stored now.
        const auto now = database->receiptsDao().getById(receipt.id);
        if (!now) {
            throw UserFacingException(QStringLiteral("receipt_not_found"));
        }
        writes.assertChangeable(*now);
        ChequeRegister(*database).assertEditable(*now, receipt.paymentMethod, receipt.vaultId, receipt.type);
        writes.assertPartyStored(receipt.sourceType, receipt.sourceId);
        const qint64 outboxId = writes.update(*now, receipt, bodyUser);
        return std::make_pair(*now, outboxId);
    });
    const std::pair<db::Receipt, qint64> written = co_await std::move(writing);
    const db::Receipt &was = written.first;
    auto sending = self->sendOne(written.second, journal);
    co_await std::move(sending);
    std::vector<std::optional<qint64>> customers;
    if (was.sourceType == QStringLiteral("customer")) {
        customers.push_back(was.sourceId);
    }
    if (receipt.sourceType == QStringLiteral("customer")) {
        customers.push_back(receipt.sourceId);
    }
    self->afterCommit(customers);
}

QCoro::Task<void> ReceiptRepository::deleteReceipt(db::Receipt receipt, ReceiptUndoBy by)
{
    std::shared_ptr<Impl> self = m;
    self->guard();
    if (by == ReceiptUndoBy::user) {
        self->requireCode(QStringLiteral("receipts.delete"));
    }
    db::AppDatabase *database = self->in.database;
    auto checking = database->run([database, receipt](db::Connection &) {
        ReceiptWrites(*database, QDateTime()).assertChangeable(receipt);
        ChequeRegister(*database).assertDeletable(receipt);
    });
    co_await std::move(checking);
    if (self->in.vanGuard && by == ReceiptUndoBy::user) {
        auto admitting = self->in.vanGuard->admitChange(receipt.receiptDate, receipt.vaultId);
        co_await std::move(admitting);
    }
    const QDateTime at = self->now();
    auto journal = std::make_shared<WriteJournal>();
    auto writing
        = database->transaction([database, receipt, at, journal](db::Connection &) -> std::optional<qint64> {
              ReceiptWrites writes(*database, at, journal.get());
              const auto stored = database->receiptsDao().getById(receipt.id);
              if (!stored) {
                  return std::nullopt;
              }
              writes.assertChangeable(*stored);
              ChequeRegister(*database).assertDeletable(*stored);
              return writes.remove(*stored, false);
          });
    const std::optional<qint64> outboxId = co_await std::move(writing);
    if (!outboxId) {
        co_return;
    }
    auto sending = self->sendOne(*outboxId, journal);
    co_await std::move(sending);
    self->afterCommit({ receipt.sourceType == QStringLiteral("customer") ? receipt.sourceId : std::nullopt });
}

QCoro::Task<void> ReceiptRepository::revertDistributedReceipt(std::vector<qint64> ids, ReceiptUndoBy by)
{
    std::shared_ptr<Impl> self = m;
    self->guard();
    if (by == ReceiptUndoBy::user) {
        self->requireCode(QStringLiteral("receipts.delete"));
    }
    db::AppDatabase *database = self->in.database;
    // The last id first: a group comes apart from its newest row down.
    std::vector<qint64> order(ids.rbegin(), ids.rend());
    auto reading = database->run([database, order](db::Connection &) {
        std::vector<db::Receipt> rows;
        ReceiptWrites writes(*database, QDateTime());
        ChequeRegister papers(*database);
        for (const qint64 id : order) {
            if (const auto row = database->receiptsDao().getById(id)) {
                writes.assertChangeable(*row);
                papers.assertDeletable(*row);
                rows.push_back(*row);
            }
        }
        return rows;
    });
    const std::vector<db::Receipt> rows = co_await std::move(reading);
    if (rows.empty()) {
        co_return;
    }
    if (self->in.vanGuard && by == ReceiptUndoBy::user) {
        for (const db::Receipt &row : rows) {
            auto admitting = self->in.vanGuard->admitChange(row.receiptDate, row.vaultId);
            co_await std::move(admitting);
        }
    }
    const QDateTime at = self->now();
    auto journal = std::make_shared<WriteJournal>();
    struct Removed {
        std::vector<qint64> outbox;
        std::vector<std::size_t> marks;
        std::vector<std::optional<qint64>> customers;
    };
    auto writing = database->transaction([database, order, at, journal](db::Connection &) {
        ReceiptWrites writes(*database, at, journal.get());
        ChequeRegister papers(*database);
        std::vector<db::Receipt> stored;
        // Every refusal before any change: one closed cheque keeps the whole group.
        for (const qint64 id : order) {
            if (const auto row = database->receiptsDao().getById(id)) {
                writes.assertChangeable(*row);
                papers.assertDeletable(*row);
                stored.push_back(*row);
            }
        }
        Removed out;
        for (const db::Receipt &row : stored) {
            out.marks.push_back(journal->mark());
            out.outbox.push_back(writes.remove(row, true));
            if (row.sourceType == QStringLiteral("customer")) {
                out.customers.push_back(row.sourceId);
            }
        }
        return out;
    });
    const Removed removed = co_await std::move(writing);
    auto sending = self->send(removed.outbox, journal, removed.marks);
    const std::optional<Impl::Refusal> refused = co_await std::move(sending);
    self->afterCommit(removed.customers);
    if (refused) {
        std::rethrow_exception(refused->error);
    }
}

QCoro::Task<void> ReceiptRepository::deleteReceiptGroup(db::Receipt receipt)
{
    auto grouping = receiptsOfGroup(std::move(receipt));
    const std::vector<db::Receipt> rows = co_await std::move(grouping);
    std::vector<qint64> ids;
    for (const db::Receipt &row : rows) {
        ids.push_back(row.id);
    }
    std::sort(ids.begin(), ids.end());
    auto reverting = revertDistributedReceipt(std::move(ids));
    co_await std::move(reverting);
}

} // namespace korvo
