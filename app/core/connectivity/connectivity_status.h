#pragma once

#include <QMetaObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QObject;

namespace korvo::connectivity {

// What screens read of the connectivity: the latest state, its changes and a re-check.
class ConnectivityStatus {
public:
    virtual ~ConnectivityStatus() = default;
    // None until the first evaluation.
    virtual std::optional<bool> latestState() const = 0;
    // Calls `onChange` with the latest state at once, when there is one, and with every change
    // from then on, until `context` is destroyed.
    virtual QMetaObject::Connection onConnectivityChanged(
        QObject *context, std::function<void(bool)> onChange)
        = 0;
    // Evaluates now.
    virtual QCoro::Task<void> refresh() = 0;
};

} // namespace korvo::connectivity
