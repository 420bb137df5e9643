#pragma once

#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
struct PendingSync;
} // namespace korvo::db

namespace korvo {

// Where unsent work goes before the local data is wiped: the sync failure reporter keeps it as
// discarded work of its company and reports it to the server later.
class DiscardedWorkSink {
public:
    virtual ~DiscardedWorkSink() = default;
    virtual QCoro::Task<void> captureDiscarded(
        std::vector<db::PendingSync> rows, std::optional<qint64> companyId)
        = 0;
};

} // namespace korvo
