#pragma once

#include "database/codecs/wire_texts.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
struct Cheque;
} // namespace korvo::db
namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

// Open cheques are still in someone's hands: "in_hand" or "issued".
bool isOpenChequeStatus(QStringView status);

// Whether an action may be applied to a cheque row as it is stored: the action table's
// conditions on direction, kind and status. The inputs an action brings (the mode of a loss,
// the amounts of a replacement, the outcome of a review) are checked by `ChequeCycle`.
bool chequeActionAllowed(db::ChequeAction action, const db::Cheque &cheque);

// The status an action leaves, for the actions whose result depends on the row alone
// (not "review", whose outcome is an input).
std::optional<db::ChequeStatus> chequeStatusAfter(db::ChequeAction action, const db::Cheque &cheque);

// How a lost received cheque is settled: the business bears it ("charge"), it is forgiven
// ("waive"), or the customer owes it again ("customer").
enum class ChequeLossMode { charge, waive, customer };
// What a review of a legacy cheque found.
enum class ChequeReviewOutcome { done, outstanding, bounced };

QString toWire(ChequeLossMode mode);
QString toWire(ChequeReviewOutcome outcome);

// A cheque replaced by a new cheque and/or cash.
struct ChequeReplacement {
    // Where the cash goes (or comes from); needed whenever `cash` is not 0.
    std::optional<qint64> vaultId;
    std::optional<QString> number;
    double cash = 0;
    double newAmount = 0;
};

// Moves a paper through its life. Each action re-reads the cheque and checks it inside one
// transaction that moves the vault, records the vault move, gives the value back where the
// payment failed and queues one POST "/cheques/{id}/<action>". Needs "cheques.manage".
class ChequeCycle {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        std::function<void()> writeGuard;
        std::function<void()> startDrain;
        // Sends the request at once where the company works online-only; none sends nothing.
        std::shared_ptr<sync::OutboxWriter> outbox;
        std::function<QDateTime()> clock;
    };
    explicit ChequeCycle(Inputs inputs);

    // Each takes the cheque's id; the row is read again under the write. Refusals:
    // "cheque_not_allowed", "no_permission_message", the write guard's.
    QCoro::Task<void> collect(QString chequeId, qint64 vaultId);
    QCoro::Task<void> clear(QString chequeId);
    QCoro::Task<void> undoClearing(QString chequeId);
    // Bounced (true) or cancelled by agreement (false).
    QCoro::Task<void> giveBack(QString chequeId, bool bounced);
    QCoro::Task<void> lose(QString chequeId, ChequeLossMode mode);
    QCoro::Task<void> replace(QString chequeId, ChequeReplacement replacement);
    QCoro::Task<void> review(QString chequeId, ChequeReviewOutcome outcome);

private:
    struct Impl;
    std::shared_ptr<Impl> m;
};

} // namespace korvo
