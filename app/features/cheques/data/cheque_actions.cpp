#include "features/cheques/data/cheque_actions.h"

#include "core/errors/user_facing_exception.h"
#include "core/permissions/write_permissions.h"
#include "core/sync/balance_holds.h"
#include "core/sync/outbox_writer.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "database/tables/money_tables.h"
#include "features/receipts/data/models/receipt_models.h"
#include "features/receipts/data/services/receipt_writes.h"

#include <QDebug>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo {

bool isOpenChequeStatus(QStringView status)
{
    return status == u"in_hand" || status == u"issued";
}

bool chequeActionAllowed(db::ChequeAction action, const db::Cheque &cheque)
{
    using db::ChequeAction;
    const bool in = cheque.direction == u"in";
    const bool out = cheque.direction == u"out";
    const QString &status = cheque.status;
    // A bank transfer received into a van's vault is only confirmed or reported missing.
    if (cheque.kind == u"transfer" && action != ChequeAction::Collect && action != ChequeAction::Cancel) {
        return false;
    }
    switch (action) {
    case ChequeAction::Collect:
        return in && status == u"in_hand";
    case ChequeAction::Clear:
        return out && status == u"issued";
    case ChequeAction::UndoClearing:
        return out && status == u"cleared";
    case ChequeAction::Bounce:
        return status == u"in_hand" || status == u"issued" || status == u"collected";
    case ChequeAction::Cancel:
        return isOpenChequeStatus(status);
    case ChequeAction::Lose:
        return in && status == u"in_hand";
    case ChequeAction::Replace:
        return isOpenChequeStatus(status);
    case ChequeAction::Review:
        return status == u"legacy";
    }
    return false;
}

std::optional<db::ChequeStatus> chequeStatusAfter(db::ChequeAction action, const db::Cheque &cheque)
{
    using db::ChequeAction;
    using db::ChequeStatus;
    if (!chequeActionAllowed(action, cheque)) {
        return std::nullopt;
    }
    switch (action) {
    case ChequeAction::Collect:
        return ChequeStatus::Collected;
    case ChequeAction::Clear:
        return ChequeStatus::Cleared;
    case ChequeAction::UndoClearing:
        return ChequeStatus::Issued;
    case ChequeAction::Bounce:
        return ChequeStatus::Bounced;
    case ChequeAction::Cancel:
        return ChequeStatus::Cancelled;
    case ChequeAction::Lose:
        return ChequeStatus::Lost;
    case ChequeAction::Replace:
        return ChequeStatus::Replaced;
    case ChequeAction::Review:
        break;
    }
    return std::nullopt;
}

} // namespace korvo

// ---- The life cycle ------------------------------------------------------------------------

namespace korvo {

namespace {
namespace cheque_actions_cpp {

using Json = nlohmann::ordered_json;

// What one action does inside its transaction: the row changes and the request's own keys.
struct Outcome {
    db::ChequesCompanion changes;
    Json data = Json::object();
    std::vector<sync::BalanceHolds::Id> vaults;
};

using Builder = std::function<Outcome(const db::Cheque &, ReceiptWrites &)>;

QString utcText(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<db::Cheque> chequeById(db::AppDatabase &db, const QString &id)
{
    const auto rows = db.cheques().select(db.connection(), QStringLiteral("WHERE id = ?"), { id });
    return rows.empty() ? std::nullopt : std::optional<db::Cheque>(rows.front());
}

std::optional<QString> vaultCurrency(db::AppDatabase &db, std::optional<qint64> vaultId)
{
    if (!vaultId) {
        return std::nullopt;
    }
    const db::SqlValue value = db.connection().scalar(
        QStringLiteral("SELECT currency FROM cash_vaults WHERE id = ?"), { *vaultId });
    if (const QString *text = std::get_if<QString>(&value)) {
        return *text;
    }
    return std::nullopt;
}

// Gives a failed payment's value back to the party and the invoice it paid; answers what was
// given back (0 for 0.005 or less).
double release(const db::Cheque &cheque, ReceiptWrites &writes, double amount)
{
    if (amount <= kCashTolerance) {
        return 0;
    }
    if (cheque.partyType && cheque.partyId) {
        writes.updateBalance(cheque.direction, cheque.partyId, *cheque.partyType, -amount);
    }
    if (cheque.invoiceId) {
        if (const auto invoice = writes.database().invoicesDao().getById(*cheque.invoiceId)) {
            double share = amount;
            if (invoice->currency && !invoice->currency->isEmpty()) {
                const double rate = invoice->exchangeRate.value_or(1.0);
                share = amount / (rate > 0 ? rate : 1.0);
            }
            writes.applyInvoicePayment(*cheque.invoiceId, -share);
        }
    }
    return amount;
}

// A vault move of the paper, kept for the shift totals.
void note(const db::Cheque &cheque, ReceiptWrites &writes, std::optional<qint64> vaultId, double amount)
{
    if (!vaultId) {
        return;
    }
    db::AppDatabase &db = writes.database();
    db::ChequeVaultMovesCompanion move;
    move.chequeId = cheque.id;
    move.vaultId = *vaultId;
    move.amount = amount;
    move.occurredAt = writes.now();
    const qint64 id = db.chequeVaultMoves().insert(db.connection(), move);
    if (writes.journal()) {
        writes.journal()->add([id](db::AppDatabase &database) {
            database.chequeVaultMoves().deleteWhere(database.connection(), QStringLiteral("id = ?"), { id });
        });
    }
}

bool received(const db::Cheque &cheque)
{
    return cheque.direction != u"out";
}

} // namespace cheque_actions_cpp
} // namespace

QString toWire(ChequeLossMode mode)
{
    switch (mode) {
    case ChequeLossMode::charge:
        return QStringLiteral("charge");
    case ChequeLossMode::waive:
        return QStringLiteral("waive");
    case ChequeLossMode::customer:
        return QStringLiteral("customer");
    }
    return QStringLiteral("charge");
}

QString toWire(ChequeReviewOutcome outcome)
{
    switch (outcome) {
    case ChequeReviewOutcome::done:
        return QStringLiteral("done");
    case ChequeReviewOutcome::outstanding:
        return QStringLiteral("outstanding");
    case ChequeReviewOutcome::bounced:
        return QStringLiteral("bounced");
    }
    return QStringLiteral("done");
}

struct ChequeCycle::Impl {
    Inputs in;

    QDateTime now() const { return in.clock ? in.clock() : QDateTime::currentDateTime(); }

    // Checks, then the action, its row changes and its request in one transaction; the cheque
    // is read and checked again there, so two actions on one paper never both pass.
    QCoro::Task<void> run(QString chequeId, db::ChequeAction action,
        std::function<bool(const db::Cheque &, db::AppDatabase &)> inputsAllowed,
        cheque_actions_cpp::Builder build) const
    {
        using namespace cheque_actions_cpp;
        if (in.writeGuard) {
            in.writeGuard();
        }
        WritePermissions::require(
            WriteAction::chequeAct, std::nullopt, in.registry ? *in.registry : di::sl());
        db::AppDatabase *database = in.database;
        const auto allowed
            = [action, inputsAllowed](const std::optional<db::Cheque> &cheque, db::AppDatabase &db) {
                  return cheque && chequeActionAllowed(action, *cheque)
                      && (!inputsAllowed || inputsAllowed(*cheque, db));
              };
        auto reading = database->run([database, chequeId, allowed](db::Connection &) {
            return allowed(chequeById(*database, chequeId), *database);
        });
        if (!co_await std::move(reading)) {
            throw UserFacingException(QStringLiteral("cheque_not_allowed"));
        }

        const QDateTime at = now();
        const QString name = db::toWire(action);
        auto journal = std::make_shared<WriteJournal>();
        auto writing = database->transaction(
            [database, chequeId, allowed, build, at, name, journal](db::Connection &) {
                const std::optional<db::Cheque> cheque = chequeById(*database, chequeId);
                if (!allowed(cheque, *database)) {
                    throw UserFacingException(QStringLiteral("cheque_not_allowed"));
                }
                ReceiptWrites writes(*database, at, journal.get());
                writes.noteCheque(chequeId);
                Outcome outcome = build(*cheque, writes);
                outcome.changes.updatedAt = std::optional<QDateTime>(at);
                database->cheques().update(
                    database->connection(), outcome.changes, QStringLiteral("id = ?"), { chequeId });

                Json body = outcome.data;
                body["client_uuid"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
                body["occurred_at"] = utcText(at).toStdString();
                std::vector<sync::BalanceHolds::Id> customers;
                std::vector<sync::BalanceHolds::Id> suppliers;
                if (cheque->partyType == QStringLiteral("customer")) {
                    customers.push_back(cheque->partyId);
                } else if (cheque->partyType == QStringLiteral("supplier")) {
                    suppliers.push_back(cheque->partyId);
                }
                const Json moved = sync::BalanceHolds::moved(outcome.vaults, customers, suppliers);
                for (auto it = moved.begin(); it != moved.end(); ++it) {
                    body[it.key()] = it.value();
                }
                db::SyncDao::EnqueueOptions options;
                options.serverId = chequeId;
                return database->syncDao().enqueue(QStringLiteral("/cheques/{id}/") + name,
                    QStringLiteral("cheque"), QStringLiteral("POST"), chequeId, name,
                    QString::fromStdString(body.dump()), options);
            });
        const qint64 outboxId = co_await std::move(writing);

        if (in.outbox && outboxId > 0) {
            std::exception_ptr refusal;
            try {
                auto sending = in.outbox->finishEnqueue(outboxId);
                co_await std::move(sending);
            } catch (...) {
                refusal = std::current_exception();
            }
            if (refusal) {
                // The server turned it down: the paper and every figure go back as they were.
                try {
                    auto undoing = database->transaction(
                        [database, journal](db::Connection &) { journal->undoSince(*database, 0); });
                    co_await std::move(undoing);
                } catch (const std::exception &error) {
                    qWarning() << "ChequeCycle: undo of a refused action failed:" << error.what();
                }
                std::rethrow_exception(refusal);
            }
        }
        if (in.startDrain) {
            try {
                in.startDrain();
            } catch (const std::exception &error) {
                qDebug() << "ChequeCycle: drain not started:" << error.what();
            }
        }
    }
};

ChequeCycle::ChequeCycle(Inputs inputs)
    : m(std::make_shared<Impl>())
{
    m->in = std::move(inputs);
}

QCoro::Task<void> ChequeCycle::collect(QString chequeId, qint64 vaultId)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    // Only a vault in the paper's own currency takes it.
    const auto sameCurrency = [vaultId](const db::Cheque &cheque, db::AppDatabase &db) {
        return vaultCurrency(db, vaultId).has_value()
            && vaultCurrency(db, vaultId) == vaultCurrency(db, cheque.vaultId);
    };
    auto running = self->run(std::move(chequeId), db::ChequeAction::Collect, sameCurrency,
        [vaultId](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            writes.moveVault(QStringLiteral("in"), vaultId, cheque.amount);
            note(cheque, writes, vaultId, cheque.amount);
            out.changes.vaultId = std::optional<qint64>(vaultId);
            out.changes.status = QStringLiteral("collected");
            out.changes.vaultApplied = true;
            out.data["vault_id"] = vaultId;
            out.vaults.push_back(vaultId);
            return out;
        });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::clear(QString chequeId)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    auto running = self->run(std::move(chequeId), db::ChequeAction::Clear, {},
        [](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            writes.moveVault(QStringLiteral("out"), cheque.vaultId, cheque.amount);
            note(cheque, writes, cheque.vaultId, -cheque.amount);
            out.changes.status = QStringLiteral("cleared");
            out.changes.vaultApplied = true;
            out.vaults.push_back(cheque.vaultId);
            return out;
        });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::undoClearing(QString chequeId)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    auto running = self->run(std::move(chequeId), db::ChequeAction::UndoClearing, {},
        [](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            writes.moveVault(QStringLiteral("in"), cheque.vaultId, cheque.amount);
            note(cheque, writes, cheque.vaultId, cheque.amount);
            out.changes.status = QStringLiteral("issued");
            out.changes.vaultApplied = false;
            out.vaults.push_back(cheque.vaultId);
            return out;
        });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::giveBack(QString chequeId, bool bounced)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    auto running
        = self->run(std::move(chequeId), bounced ? db::ChequeAction::Bounce : db::ChequeAction::Cancel, {},
            [bounced](const db::Cheque &cheque, ReceiptWrites &writes) {
                Outcome out;
                if (bounced && cheque.status == u"collected") {
                    writes.moveVault(QStringLiteral("out"), cheque.vaultId, cheque.amount);
                    note(cheque, writes, cheque.vaultId, -cheque.amount);
                    out.vaults.push_back(cheque.vaultId);
                }
                const double given = release(cheque, writes, cheque.appliedAmount - cheque.releasedAmount);
                out.changes.status = bounced ? QStringLiteral("bounced") : QStringLiteral("cancelled");
                out.changes.vaultApplied = false;
                out.changes.releasedAmount = cheque.releasedAmount + given;
                return out;
            });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::lose(QString chequeId, ChequeLossMode mode)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    auto running = self->run(std::move(chequeId), db::ChequeAction::Lose, {},
        [mode](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            double given = 0;
            if (mode == ChequeLossMode::customer) {
                given = release(cheque, writes, cheque.appliedAmount - cheque.releasedAmount);
            }
            out.changes.status = QStringLiteral("lost");
            out.changes.releasedAmount = cheque.releasedAmount + given;
            out.data["mode"] = toWire(mode).toStdString();
            return out;
        });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::replace(QString chequeId, ChequeReplacement r)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    const auto inputsAllowed = [r](const db::Cheque &cheque, db::AppDatabase &db) {
        if (!std::isfinite(r.cash) || !std::isfinite(r.newAmount) || r.cash < 0 || r.newAmount < 0) {
            return false;
        }
        const double sum = r.cash + r.newAmount;
        if (!(sum > 0) || sum > cheque.amount + kCashTolerance) {
            return false;
        }
        if (r.cash != 0 && !r.vaultId) {
            return false;
        }
        // Cash in another currency than the paper's would mix two currencies in one figure.
        return r.cash == 0 || vaultCurrency(db, r.vaultId) == vaultCurrency(db, cheque.vaultId);
    };
    const QString newId = r.newAmount > 0 ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    auto running = self->run(std::move(chequeId), db::ChequeAction::Replace, inputsAllowed,
        [r, newId](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            const bool in = received(cheque);
            if (r.newAmount > 0) {
                Json next = Json::object();
                next["id"] = newId.toStdString();
                next["amount"] = r.newAmount;
                next["number"] = r.number ? Json(r.number->toStdString()) : Json(nullptr);
                next["bank_name"] = nullptr;
                next["due_date"] = nullptr;
                out.data["cheque"] = next;
            }
            if (r.cash > 0) {
                out.data["cash"] = Json { { "amount", r.cash }, { "vault_id", *r.vaultId } };
                writes.moveVault(in ? QStringLiteral("in") : QStringLiteral("out"), r.vaultId, r.cash);
                note(cheque, writes, r.vaultId, in ? r.cash : -r.cash);
                out.vaults.push_back(r.vaultId);
            }
            if (r.newAmount > 0) {
                db::AppDatabase &db = writes.database();
                writes.noteCheque(newId);
                db::ChequesCompanion paper;
                paper.id = newId;
                paper.direction = cheque.direction;
                paper.partyType = cheque.partyType;
                paper.partyId = cheque.partyId;
                paper.invoiceId = cheque.invoiceId;
                paper.vaultId = cheque.vaultId;
                paper.originReceiptId = cheque.originReceiptId;
                paper.amount = r.newAmount;
                paper.appliedAmount
                    = cheque.amount > 0 ? cheque.appliedAmount * r.newAmount / cheque.amount : 0.0;
                paper.number = r.number;
                paper.status = in ? QStringLiteral("in_hand") : QStringLiteral("issued");
                paper.replacesId = cheque.id;
                paper.createdAt = std::optional<QDateTime>(writes.now());
                db.cheques().insert(db.connection(), paper);
            }
            const double rest = cheque.amount - r.newAmount - r.cash;
            double given = 0;
            if (rest > kCashTolerance) {
                given = release(
                    cheque, writes, cheque.amount > 0 ? cheque.appliedAmount * rest / cheque.amount : 0.0);
            }
            out.changes.status = QStringLiteral("replaced");
            out.changes.vaultApplied = false;
            out.changes.releasedAmount = cheque.releasedAmount + given;
            return out;
        });
    co_await std::move(running);
}

QCoro::Task<void> ChequeCycle::review(QString chequeId, ChequeReviewOutcome outcome)
{
    using namespace cheque_actions_cpp;
    std::shared_ptr<Impl> self = m;
    auto running = self->run(std::move(chequeId), db::ChequeAction::Review, {},
        [outcome](const db::Cheque &cheque, ReceiptWrites &writes) {
            Outcome out;
            const bool in = received(cheque);
            out.data["outcome"] = toWire(outcome).toStdString();
            if (outcome == ChequeReviewOutcome::done) {
                out.changes.status = in ? QStringLiteral("collected") : QStringLiteral("cleared");
                out.changes.vaultApplied = true;
                return out;
            }
            // A legacy paper counted in its vault: that amount leaves (or comes back) first.
            writes.moveVault(
                in ? QStringLiteral("out") : QStringLiteral("in"), cheque.vaultId, cheque.amount);
            out.vaults.push_back(cheque.vaultId);
            out.changes.vaultApplied = false;
            if (outcome == ChequeReviewOutcome::outstanding) {
                out.changes.status = in ? QStringLiteral("in_hand") : QStringLiteral("issued");
            } else {
                out.changes.status = QStringLiteral("bounced");
                out.changes.releasedAmount = release(cheque, writes, cheque.appliedAmount);
            }
            return out;
        });
    co_await std::move(running);
}

} // namespace korvo
