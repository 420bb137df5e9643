#pragma once

#include <qcoro/qcorofwd.h>

class QString;

namespace korvo {

// Lets a coroutine run on without an awaiting caller (from a slot, a timer, a message). Every
// exception it ends with is caught and logged under `what`, so none is lost unseen or reaches
// std::terminate.
void startDetached(QCoro::Task<void> task, QString what);

} // namespace korvo
