#include "core/network/reply_watch.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QStringList>
#include <qcoro/qcorosignal.h>

namespace korvo {

namespace {
namespace reply_watch_cpp {

// "SelfSignedCertificate" → "SELF_SIGNED_CERTIFICATE", the form of OpenSSL's reason codes, so
// that a blocked connection can name what the check found.
QString codeOf(QSslError::SslError error)
{
    const char *name = QMetaEnum::fromType<QSslError::SslError>().valueToKey(error);
    if (!name) {
        return QStringLiteral("TLS_HANDSHAKE");
    }
    QString code;
    for (const char *c = name; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z' && c != name) {
            code += u'_';
        }
        code += QChar::fromLatin1(*c).toUpper();
    }
    return code;
}

bool nothingSent(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError;
}

} // namespace reply_watch_cpp
} // namespace

ReplyWatch::ReplyWatch(QNetworkReply *reply, PhaseTimeouts timeouts)
    : m_reply(reply)
    , m_timeouts(timeouts)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_expired = m_phase;
        abortLater(m_reply);
    });
    // A reply deleted unfinished (its manager went) leaves the watch, and the coroutine frame
    // holding it, behind for good: a later expiry would post the abort to a deleted object.
    connect(reply, &QObject::destroyed, this, [this] {
        m_timer.stop();
        m_reply = nullptr;
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0 && m_phase != HttpFailure::Kind::receiveTimeout) {
            arm(HttpFailure::Kind::sendTimeout, m_timeouts.send);
        }
    });
    connect(reply, &QNetworkReply::requestSent, this,
        [this] { arm(HttpFailure::Kind::receiveTimeout, m_timeouts.receive); });
    connect(reply, &QNetworkReply::downloadProgress, this,
        [this] { arm(HttpFailure::Kind::receiveTimeout, m_timeouts.receive); });
    connect(reply, &QNetworkReply::metaDataChanged, this,
        [this] { arm(HttpFailure::Kind::receiveTimeout, m_timeouts.receive); });
    connect(reply, &QNetworkReply::sslErrors, this,
        [this](const QList<QSslError> &errors) { m_sslErrors += errors; });
    connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
    arm(HttpFailure::Kind::connectTimeout, m_timeouts.connect);
}

void ReplyWatch::arm(HttpFailure::Kind phase, std::chrono::milliseconds timeout)
{
    if (m_expired || !m_reply || m_reply->isFinished()) {
        return;
    }
    m_phase = phase;
    m_timer.start(timeout);
}

HttpFailure ReplyWatch::failure() const
{
    using Kind = HttpFailure::Kind;
    if (!m_reply) {
        return HttpFailure(Kind::cancelled, QStringLiteral("the request was dropped with its client"));
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    const QString text = m_reply->errorString();
    if (m_expired) {
        return HttpFailure(*m_expired, text).withNetworkError(error);
    }
    if (error == QNetworkReply::SslHandshakeFailedError || !m_sslErrors.isEmpty()) {
        QStringList parts;
        for (const QSslError &e : m_sslErrors) {
            parts << reply_watch_cpp::codeOf(e.error()) + QStringLiteral(": ") + e.errorString();
        }
        return HttpFailure(
            Kind::unknown, text, HttpFailure::Cause::tls, parts.isEmpty() ? text : parts.join(u"; "))
            .withNetworkError(error);
    }
    if (error == QNetworkReply::OperationCanceledError) {
        return HttpFailure(Kind::cancelled, text).withNetworkError(error);
    }
    if (error == QNetworkReply::TimeoutError) {
        return HttpFailure(Kind::receiveTimeout, text).withNetworkError(error);
    }
    // Network-layer and proxy errors: the connection failed, or closed before a whole answer.
    if (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        const bool unsent = reply_watch_cpp::nothingSent(error);
        return HttpFailure(Kind::connectionError, text, HttpFailure::Cause::socket, text)
            .withNothingSent(unsent)
            .withNetworkError(error);
    }
    return HttpFailure(Kind::unknown, text).withNetworkError(error);
}

void abortLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (!reply->isFinished()) {
                reply->abort();
            }
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> replyFinished(QNetworkReply *reply)
{
    if (!reply->isFinished()) {
        co_await qCoro(reply, &QNetworkReply::finished);
    }
}

std::optional<int> answerStatus(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return std::nullopt;
    }
    // A connection lost in the middle of the body leaves no usable answer.
    const QNetworkReply::NetworkError error = reply.error();
    if (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        return std::nullopt;
    }
    return status.toInt();
}

} // namespace korvo
