#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace korvo::test {

// Runs what the tests left queued (deferred deletes, and the waits those end early), so that no
// coroutine is still suspended when the program exits.
inline void finishQueuedWork()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace korvo::test
