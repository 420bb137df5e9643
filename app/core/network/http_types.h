#pragma once

#include "core/errors/korvo_exception.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <chrono>
#include <optional>

namespace korvo {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Header names compare without regard to case.
QByteArray headerValue(const HttpHeaders &headers, QByteArrayView name);
void setHeaderValue(HttpHeaders &headers, const QByteArray &name, const QByteArray &value);

// One part of a multipart/form-data body: a text field, or a file streamed from `filePath` or
// sent from `bytes`.
struct FormPart {
    QString name;
    QByteArray value;
    bool isFile = false;
    QString fileName;
    QString filePath;
};

struct HttpRequest {
    QByteArray method = "GET";
    // Relative to the client's base address, already percent-encoded (the builders of
    // `ApiPaths` give such paths), or an absolute http(s) address of another service.
    QString path;
    QUrlQuery query;
    QByteArray body;
    HttpHeaders headers;
    // The outbox row's key, sent as "Idempotency-Key" on POST and PATCH only: it lets the server
    // recognise a request it has already applied, whoever sent it again.
    QString idempotencyKey;
    // A multipart/form-data body in place of `body`; the client sets its content type.
    std::optional<QList<FormPart>> form;
    // Replaces the client's receive time-out for this request.
    std::optional<std::chrono::milliseconds> receiveTimeout;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    void setHeader(const QByteArray &name, const QByteArray &value) { setHeaderValue(headers, name, value); }
};

// Every HTTP status is an answer: callers read the status themselves.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    bool isSuccess() const { return status >= 200 && status < 300; }
};

// A request that brought no usable answer, as the transport saw it. The client maps it onto the
// remote failure classes; callers meet it only when no class fits (such as a cancelled request).
class HttpFailure : public KorvoException {
public:
    enum class Kind {
        connectionError, // the connection failed or closed without a complete answer
        connectTimeout, // no connection within the connect time-out: nothing was sent
        sendTimeout, // the request body stalled while being written
        receiveTimeout, // the request was sent and the answer stalled
        badCertificate,
        answer, // raised with an answer (the client itself never does: statuses are answers)
        cancelled,
        unknown,
    };
    enum class Cause { none, socket, tls };

    HttpFailure(Kind kind, QString message, Cause cause = Cause::none, QString causeMessage = {});

    Kind kind() const { return m_kind; }
    Cause cause() const { return m_cause; }
    // The TLS or socket error's own text; for TLS errors it names the codes the check gave.
    const QString &causeMessage() const { return m_causeMessage; }
    const std::optional<HttpAnswer> &answer() const { return m_answer; }
    // True only when the socket error proves that nothing left the device (refused, unknown host).
    bool nothingSent() const { return m_nothingSent; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }

    HttpFailure &withAnswer(HttpAnswer answer);
    HttpFailure &withNothingSent(bool nothingSent);
    HttpFailure &withNetworkError(QNetworkReply::NetworkError error);

private:
    Kind m_kind;
    Cause m_cause;
    QString m_causeMessage;
    std::optional<HttpAnswer> m_answer;
    bool m_nothingSent = false;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
};

} // namespace korvo
