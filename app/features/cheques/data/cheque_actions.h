#pragma once

#include "database/codecs/wire_texts.h"

namespace korvo::db {
struct Cheque;
}

namespace korvo {

// Open cheques are still in someone's hands: "in_hand" or "issued".
bool isOpenChequeStatus(QStringView status);

// Whether an action may be applied to a cheque row as it is stored: the action table's
// conditions on direction, kind and status. The inputs an action brings (the mode of a loss,
// the amounts of a replacement, the outcome of a review) are checked by the cheque register.
bool chequeActionAllowed(db::ChequeAction action, const db::Cheque &cheque);

// The status an action leaves, for the actions whose result depends on the row alone
// (not "review", whose outcome is an input).
std::optional<db::ChequeStatus> chequeStatusAfter(db::ChequeAction action, const db::Cheque &cheque);

} // namespace korvo
