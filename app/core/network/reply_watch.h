#pragma once

#include "core/network/http_types.h"

#include <QList>
#include <QObject>
#include <QSslError>
#include <QTimer>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkReply;

namespace korvo {

struct PhaseTimeouts {
    std::chrono::milliseconds connect { 30000 };
    std::chrono::milliseconds send { 30000 };
    std::chrono::milliseconds receive { 30000 };
};

// Connect, send and receive time-outs of one reply, as separate timers: a single transfer
// time-out cannot tell a request that never left from one whose answer was lost. The connect
// timer runs until the first body bytes or the whole request are written; the send timer while
// the body is written; the receive timer from the end of the request, restarted by every
// received byte. An expired timer aborts the reply and is remembered as the failure's kind.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply *reply, PhaseTimeouts timeouts);

    std::optional<HttpFailure::Kind> expired() const { return m_expired; }
    const QList<QSslError> &sslErrors() const { return m_sslErrors; }
    // The failure of a reply that finished without a usable answer.
    HttpFailure failure() const;

private:
    void arm(HttpFailure::Kind phase, std::chrono::milliseconds timeout);

    QNetworkReply *m_reply;
    PhaseTimeouts m_timeouts;
    QTimer m_timer;
    HttpFailure::Kind m_phase = HttpFailure::Kind::connectTimeout;
    std::optional<HttpFailure::Kind> m_expired;
    QList<QSslError> m_sslErrors;
};

// Aborts from the event loop: the reply's awaiting coroutine resumes inside `abort()` and may
// then free objects whose signal handler is running at the time of the call.
void abortLater(QNetworkReply *reply);

// Resumes once the reply has finished (at once when it already has).
QCoro::Task<void> replyFinished(QNetworkReply *reply);

// The HTTP status of a finished reply that carries an answer, or none.
std::optional<int> answerStatus(const QNetworkReply &reply);

} // namespace korvo
