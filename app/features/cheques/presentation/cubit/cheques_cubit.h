#pragma once

#include "database/tables/money_tables.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class ChequeCycle;
}
namespace korvo::db {
class AppDatabase;
}

namespace korvo::cheques {

// One line of the cheques list: the papers of one group in one status, shown once.
struct ChequeView {
    std::vector<db::Cheque> cheques;
    std::optional<QString> partyName;

    const db::Cheque &first() const { return cheques.front(); }
    const QString &status() const { return first().status; }
    double amount() const;
    bool pastDue(const QDateTime &now) const;
};

struct ChequesState {
    bool loading = true;
    std::vector<ChequeView> views;
    std::optional<QString> message;
    // An action is running: the screen takes no other until it ends.
    bool busy = false;
};

// What a line offers, in the order the sheet lists it.
enum class ChequeLineAction {
    confirmTransfer,
    transferMissing,
    collect,
    clear,
    undoClearing,
    bounce,
    cancel,
    replace,
    loseCharge,
    loseWaive,
    loseCustomer,
    reviewDone,
    reviewOutstanding,
    reviewBounced,
};

struct ChequeActionInput {
    std::optional<qint64> vaultId; // collect, confirm, the cash of a replacement
    std::optional<QString> number; // replacement
    double cash = 0;
    double newAmount = 0;
};

std::vector<ChequeLineAction> offeredChequeActions(const ChequeView &view);
QString chequeActionLabelKey(ChequeLineAction action);
// Collecting and replacing need a vault to put the money in.
bool chequeActionNeedsVault(ChequeLineAction action);

// The cheques screen: every paper grouped for display, and one life-cycle action at a time.
class ChequesCubit : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        ChequeCycle *cycle = nullptr;
        // The vaults of the user's access scope.
        std::function<QCoro::Task<std::vector<db::CashVault>>()> scopedVaults;
        std::function<QDateTime()> clock;
    };

    explicit ChequesCubit(Inputs inputs, QObject *parent = nullptr);

    const ChequesState &state() const { return m_state; }
    QCoro::Task<void> load();
    // Runs the action on every cheque of the line, then reloads; refused while one runs.
    QCoro::Task<void> act(ChequeView view, ChequeLineAction action, ChequeActionInput input = {});
    // Reviews every past-due legacy line as settled.
    QCoro::Task<void> reviewPastDue();
    // The scoped vaults in the currency of the line's paper: money is collected only there.
    QCoro::Task<std::vector<db::CashVault>> vaultsFor(ChequeView view);
    int pastDueCount() const;
    QDateTime now() const;

    void close() { m_closed = true; }

    // Lists of the three tabs.
    std::vector<ChequeView> received() const;
    std::vector<ChequeView> issued() const;
    std::vector<ChequeView> review() const;

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> runOne(QString chequeId, ChequeLineAction action, ChequeActionInput input);
    void emitState(ChequesState state);

    Inputs m_inputs;
    ChequesState m_state;
    bool m_closed = false;
};

} // namespace korvo::cheques
