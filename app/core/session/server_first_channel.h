#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

// One request that must reach the server before anything changes on the device.
struct ServerFirstRequest {
    QString httpMethod;
    QString endpoint;
    QString entityType;
    QString localId;
    QString operation;
    QString payload;
};

// The push queue's road for server-first writes: it waits for a drain in progress, then queues
// the request marked to be sent at once and sends it. When the send fails its outbox row is
// removed again and the failure passed on, so nothing is left behind.
class ServerFirstChannel {
public:
    virtual ~ServerFirstChannel() = default;
    virtual QCoro::Task<void> waitForDrain() = 0;
    virtual QCoro::Task<void> send(ServerFirstRequest request) = 0;
};

} // namespace korvo
