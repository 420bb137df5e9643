#include "features/cheques/presentation/cubit/cheques_cubit.h"

#include "core/errors/api_error_handler.h"
#include "database/app_database.h"
#include "database/tables/people_parties.h"
#include "features/cheques/data/cheque_actions.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <map>

namespace korvo::cheques {

double ChequeView::amount() const
{
    double total = 0;
    for (const db::Cheque &cheque : cheques) {
        total += cheque.amount;
    }
    return total;
}

bool ChequeView::pastDue(const QDateTime &now) const
{
    return first().dueDate && *first().dueDate < now;
}

std::vector<ChequeLineAction> offeredChequeActions(const ChequeView &view)
{
    const db::Cheque &cheque = view.first();
    const QString &status = cheque.status;
    std::vector<ChequeLineAction> actions;
    if (cheque.kind == QStringLiteral("transfer")) {
        if (status == QStringLiteral("in_hand")) {
            actions = { ChequeLineAction::confirmTransfer, ChequeLineAction::transferMissing };
        }
        return actions;
    }
    const bool received = cheque.direction == QStringLiteral("in");
    const bool open = isOpenChequeStatus(status);
    if (received && status == QStringLiteral("in_hand")) {
        actions.push_back(ChequeLineAction::collect);
    }
    if (!received && status == QStringLiteral("issued")) {
        actions.push_back(ChequeLineAction::clear);
    }
    if (!received && status == QStringLiteral("cleared")) {
        actions.push_back(ChequeLineAction::undoClearing);
    }
    if (open || (received && status == QStringLiteral("collected"))) {
        actions.push_back(ChequeLineAction::bounce);
    }
    if (open) {
        actions.push_back(ChequeLineAction::cancel);
    }
    if (open && view.cheques.size() == 1) {
        actions.push_back(ChequeLineAction::replace);
    }
    if (received && status == QStringLiteral("in_hand")) {
        actions.insert(actions.end(),
            { ChequeLineAction::loseCharge, ChequeLineAction::loseWaive, ChequeLineAction::loseCustomer });
    }
    if (status == QStringLiteral("legacy")) {
        actions.insert(actions.end(),
            { ChequeLineAction::reviewDone, ChequeLineAction::reviewOutstanding,
                ChequeLineAction::reviewBounced });
    }
    return actions;
}

QString chequeActionLabelKey(ChequeLineAction action)
{
    switch (action) {
    case ChequeLineAction::confirmTransfer:
        return QStringLiteral("cheque_action_confirm_transfer");
    case ChequeLineAction::transferMissing:
        return QStringLiteral("cheque_action_transfer_missing");
    case ChequeLineAction::collect:
        return QStringLiteral("cheque_action_collect");
    case ChequeLineAction::clear:
        return QStringLiteral("cheque_action_clear");
    case ChequeLineAction::undoClearing:
        return QStringLiteral("cheque_action_undo_clearing");
    case ChequeLineAction::bounce:
        return QStringLiteral("cheque_action_bounce");
    case ChequeLineAction::cancel:
        return QStringLiteral("cheque_action_cancel");
    case ChequeLineAction::replace:
        return QStringLiteral("cheque_action_replace");
    case ChequeLineAction::loseCharge:
        return QStringLiteral("cheque_lose_charge");
    case ChequeLineAction::loseWaive:
        return QStringLiteral("cheque_lose_waive");
    case ChequeLineAction::loseCustomer:
        return QStringLiteral("cheque_lose_customer");
    case ChequeLineAction::reviewDone:
        return QStringLiteral("cheque_review_done");
    case ChequeLineAction::reviewOutstanding:
        return QStringLiteral("cheque_review_outstanding");
    case ChequeLineAction::reviewBounced:
        return QStringLiteral("cheque_review_bounced");
    }
    return {};
}

bool chequeActionNeedsVault(ChequeLineAction action)
{
    return action == ChequeLineAction::collect || action == ChequeLineAction::confirmTransfer;
}

ChequesCubit::ChequesCubit(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    if (!m_inputs.clock) {
        m_inputs.clock = [] { return QDateTime::currentDateTime(); };
    }
}

QDateTime ChequesCubit::now() const
{
    return m_inputs.clock();
}

void ChequesCubit::emitState(ChequesState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<void> ChequesCubit::load()
{
    QPointer<ChequesCubit> self(this);
    db::AppDatabase *database = m_inputs.database;
    auto reading = database->run([database](db::Connection &c) {
        std::vector<db::Cheque> rows
            = database->cheques().select(c, QStringLiteral("ORDER BY created_at DESC"));
        QSet<qint64> origins;
        for (const db::Cheque &cheque : rows) {
            if (cheque.originReceiptId) {
                origins.insert(*cheque.originReceiptId);
            }
        }
        QHash<qint64, QString> groupOf;
        if (!origins.isEmpty()) {
            QStringList marks;
            std::vector<db::SqlValue> args;
            for (qint64 id : origins) {
                marks << QStringLiteral("?");
                args.emplace_back(id);
            }
            for (const db::Receipt &receipt : database->receipts().select(
                     c, QStringLiteral("WHERE id IN (") + marks.join(u',') + u')', args)) {
                if (receipt.groupId && !receipt.groupId->isEmpty()) {
                    groupOf.insert(receipt.id, *receipt.groupId);
                }
            }
        }
        QHash<QString, std::optional<QString>> names;
        for (const db::Cheque &cheque : rows) {
            if (!cheque.partyId) {
                continue;
            }
            const bool supplier = cheque.partyType == QStringLiteral("supplier");
            const QString key
                = cheque.partyType.value_or(QString()) + u':' + QString::number(*cheque.partyId);
            if (names.contains(key)) {
                continue;
            }
            std::optional<QString> name;
            const std::vector<db::SqlValue> id { *cheque.partyId };
            if (supplier) {
                const auto found = database->suppliers().select(c, QStringLiteral("WHERE id = ?"), id);
                name = found.empty() ? std::nullopt : found.front().name;
            } else {
                const auto found = database->customers().select(c, QStringLiteral("WHERE id = ?"), id);
                name = found.empty() ? std::nullopt : found.front().name;
            }
            names.insert(key, name);
        }
        std::vector<ChequeView> views;
        std::map<QString, size_t> at;
        for (const db::Cheque &cheque : rows) {
            const QString group = cheque.originReceiptId && groupOf.contains(*cheque.originReceiptId)
                ? groupOf.value(*cheque.originReceiptId)
                : cheque.id;
            const QString key = group + u'|' + cheque.status;
            const auto found = at.find(key);
            if (found != at.end()) {
                views[found->second].cheques.push_back(cheque);
                continue;
            }
            at.emplace(key, views.size());
            ChequeView view;
            view.cheques.push_back(cheque);
            if (cheque.partyId) {
                view.partyName = names.value(
                    cheque.partyType.value_or(QString()) + u':' + QString::number(*cheque.partyId));
            }
            views.push_back(std::move(view));
        }
        return views;
    });
    std::vector<ChequeView> views = co_await std::move(reading);
    if (!self) {
        co_return;
    }
    ChequesState next;
    next.loading = false;
    next.views = std::move(views);
    next.busy = m_state.busy;
    emitState(std::move(next));
}

QCoro::Task<void> ChequesCubit::runOne(QString chequeId, ChequeLineAction action, ChequeActionInput input)
{
    ChequeCycle &cycle = *m_inputs.cycle;
    switch (action) {
    case ChequeLineAction::confirmTransfer:
    case ChequeLineAction::collect:
        co_await cycle.collect(chequeId, input.vaultId.value_or(0));
        break;
    case ChequeLineAction::clear:
        co_await cycle.clear(chequeId);
        break;
    case ChequeLineAction::undoClearing:
        co_await cycle.undoClearing(chequeId);
        break;
    case ChequeLineAction::bounce:
        co_await cycle.giveBack(chequeId, true);
        break;
    case ChequeLineAction::transferMissing:
    case ChequeLineAction::cancel:
        co_await cycle.giveBack(chequeId, false);
        break;
    case ChequeLineAction::replace: {
        ChequeReplacement replacement;
        replacement.vaultId = input.vaultId;
        replacement.number = input.number;
        replacement.cash = input.cash;
        replacement.newAmount = input.newAmount;
        co_await cycle.replace(chequeId, replacement);
        break;
    }
    case ChequeLineAction::loseCharge:
        co_await cycle.lose(chequeId, ChequeLossMode::charge);
        break;
    case ChequeLineAction::loseWaive:
        co_await cycle.lose(chequeId, ChequeLossMode::waive);
        break;
    case ChequeLineAction::loseCustomer:
        co_await cycle.lose(chequeId, ChequeLossMode::customer);
        break;
    case ChequeLineAction::reviewDone:
        co_await cycle.review(chequeId, ChequeReviewOutcome::done);
        break;
    case ChequeLineAction::reviewOutstanding:
        co_await cycle.review(chequeId, ChequeReviewOutcome::outstanding);
        break;
    case ChequeLineAction::reviewBounced:
        co_await cycle.review(chequeId, ChequeReviewOutcome::bounced);
        break;
    }
}

QCoro::Task<void> ChequesCubit::act(ChequeView view, ChequeLineAction action, ChequeActionInput input)
{
    if (m_state.busy || view.cheques.empty()) {
        co_return; // one action at a time
    }
    QPointer<ChequesCubit> self(this);
    ChequesState busy = m_state;
    busy.busy = true;
    emitState(std::move(busy));
    std::optional<QString> failure;
    for (const db::Cheque &cheque : view.cheques) {
        try {
            auto running = runOne(cheque.id, action, input);
            co_await std::move(running);
        } catch (const std::exception &error) {
            failure = ApiErrorHandler::getReadableMessage(error);
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            break;
        }
    }
    if (failure) {
        // Cheques acted on before the failure stay so; the list is not reloaded.
        ChequesState failed = m_state;
        failed.busy = false;
        failed.message = failure;
        emitState(std::move(failed));
        co_return;
    }
    m_state.busy = false;
    co_await load();
}

QCoro::Task<void> ChequesCubit::reviewPastDue()
{
    if (m_state.busy) {
        co_return;
    }
    QPointer<ChequesCubit> self(this);
    const std::vector<ChequeView> views = m_state.views;
    const QDateTime moment = now();
    for (const ChequeView &view : views) {
        if (view.status() == QStringLiteral("legacy") && view.pastDue(moment)) {
            co_await act(view, ChequeLineAction::reviewDone);
            if (!self || m_state.message) {
                co_return;
            }
        }
    }
}

int ChequesCubit::pastDueCount() const
{
    int count = 0;
    for (const ChequeView &view : review()) {
        count += view.pastDue(now()) ? 1 : 0;
    }
    return count;
}

QCoro::Task<std::vector<db::CashVault>> ChequesCubit::vaultsFor(ChequeView view)
{
    db::AppDatabase *database = m_inputs.database;
    const std::optional<qint64> chequeVault = view.cheques.empty() ? std::nullopt : view.first().vaultId;
    auto reading = database->run([database, chequeVault](db::Connection &c) -> std::optional<QString> {
        if (!chequeVault) {
            return std::nullopt;
        }
        const auto found = database->cashVaults().select(
            c, QStringLiteral("WHERE id = ?"), std::vector<db::SqlValue> { *chequeVault });
        return found.empty() ? std::nullopt
                             : std::optional<QString>(found.front().currency.trimmed().toUpper());
    });
    const std::optional<QString> currency = co_await std::move(reading);
    auto listing = m_inputs.scopedVaults();
    std::vector<db::CashVault> vaults = co_await std::move(listing);
    std::vector<db::CashVault> offered;
    if (!currency) {
        co_return offered; // without the paper's vault its currency is unknown: nothing to offer
    }
    for (const db::CashVault &vault : vaults) {
        if (vault.currency.trimmed().toUpper() == *currency) {
            offered.push_back(vault);
        }
    }
    co_return offered;
}

std::vector<ChequeView> ChequesCubit::received() const
{
    std::vector<ChequeView> out;
    for (const ChequeView &view : m_state.views) {
        if (view.first().direction == QStringLiteral("in") && view.status() != QStringLiteral("legacy")) {
            out.push_back(view);
        }
    }
    return out;
}

std::vector<ChequeView> ChequesCubit::issued() const
{
    std::vector<ChequeView> out;
    for (const ChequeView &view : m_state.views) {
        if (view.first().direction != QStringLiteral("in") && view.status() != QStringLiteral("legacy")) {
            out.push_back(view);
        }
    }
    return out;
}

std::vector<ChequeView> ChequesCubit::review() const
{
    std::vector<ChequeView> out;
    for (const ChequeView &view : m_state.views) {
        if (view.status() == QStringLiteral("legacy")) {
            out.push_back(view);
        }
    }
    return out;
}

} // namespace korvo::cheques
