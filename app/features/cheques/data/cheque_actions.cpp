#include "features/cheques/data/cheque_actions.h"

#include "database/tables/money_tables.h"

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
