#pragma once

#include "features/printing/data/printers/job_line.h"

#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// The send's answer, or false once `limit` has passed from this call (not from any wait for
// the turn before it). The turn stays held until the send has ended, even when the caller
// stopped waiting, so nothing else lands in the middle of it.
QCoro::Task<bool> answerWithinHoldingTurn(QObject &context, JobLine::Turn turn, QCoro::Task<bool> send,
    std::chrono::milliseconds limit, QString what);

} // namespace korvo::printing
