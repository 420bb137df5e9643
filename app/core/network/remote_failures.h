#pragma once

#include "core/errors/korvo_exception.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace korvo {

// The fixed vocabulary in which remote calls fail, so that callers branch on a class rather
// than on transport details. The text forms name the class: logs and outbox rows keep them,
// and a stored failure is told apart by them.

class NoInternetException : public KorvoException {
public:
    // `mayHaveReachedServer`: the request may already have been applied by the server.
    explicit NoInternetException(bool mayHaveReachedServer = true)
        : NoInternetException(
            QStringLiteral("no_internet"), {}, QStringLiteral("NoInternetException"), mayHaveReachedServer)
    {
    }
    bool mayHaveReachedServer() const { return m_mayHaveReachedServer; }

protected:
    NoInternetException(QString key, QStringList args, QString text, bool mayHaveReachedServer)
        : KorvoException(std::move(key), std::move(args), std::move(text))
        , m_mayHaveReachedServer(mayHaveReachedServer)
    {
    }

private:
    bool m_mayHaveReachedServer;
};

// Blocked by a firewall or by TLS interception; `reason` is a short code such as
// "BAD_CERTIFICATE".
class ConnectionBlockedException : public NoInternetException {
public:
    explicit ConnectionBlockedException(const QString &reason)
        : NoInternetException(QStringLiteral("connection_blocked"), { reason },
            QStringLiteral("NoInternetException: connection blocked (") + reason + u')', true)
        , m_reason(reason)
    {
    }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

class RequestTimeoutException : public KorvoException {
public:
    RequestTimeoutException()
        : KorvoException(QStringLiteral("request_timeout"), {}, QStringLiteral("RequestTimeoutException"))
    {
    }
};

// A refused request with field errors. Field paths keep the order the server gave them. The
// full message is the server's own sentence, so it is shown as it stands.
class ValidationException : public KorvoException {
public:
    using FieldErrors = std::vector<std::pair<QString, QStringList>>;

    ValidationException(FieldErrors fieldErrors, std::optional<QString> headline);
    const FieldErrors &fieldErrors() const { return m_fieldErrors; }
    const std::optional<QString> &headline() const { return m_headline; }
    // The headline, then "• path: message" per field message; "Validation error" when empty.
    QString fullMessage() const { return fullMessage(m_fieldErrors, m_headline); }
    static QString fullMessage(const FieldErrors &fieldErrors, const std::optional<QString> &headline);

private:
    FieldErrors m_fieldErrors;
    std::optional<QString> m_headline;
};

// A failure the server answered with an optional message of its own, shown in place of the
// class's key when it is not empty.
class ServerMessagedException : public KorvoException {
public:
    const std::optional<QString> &message() const { return m_message; }

protected:
    enum class Shown { serverMessage, keyOnly };
    ServerMessagedException(
        const QString &name, QString key, std::optional<QString> message, Shown shown = Shown::serverMessage);

private:
    std::optional<QString> m_message;
};

// An expired session reads the same whatever the server says.
class UnauthorizedException : public ServerMessagedException {
public:
    explicit UnauthorizedException(std::optional<QString> message = std::nullopt)
        : ServerMessagedException(QStringLiteral("UnauthorizedException"), QStringLiteral("session_expired"),
            std::move(message), Shown::keyOnly)
    {
    }
};

class ForbiddenException : public ServerMessagedException {
public:
    explicit ForbiddenException(std::optional<QString> message = std::nullopt)
        : ServerMessagedException(
            QStringLiteral("ForbiddenException"), QStringLiteral("permission_denied"), std::move(message))
    {
    }
};

class NotFoundException : public ServerMessagedException {
public:
    explicit NotFoundException(std::optional<QString> message = std::nullopt)
        : ServerMessagedException(
            QStringLiteral("NotFoundException"), QStringLiteral("record_not_found"), std::move(message))
    {
    }
};

class ConflictException : public ServerMessagedException {
public:
    explicit ConflictException(std::optional<QString> message = std::nullopt)
        : ServerMessagedException(
            QStringLiteral("ConflictException"), QStringLiteral("conflict_error"), std::move(message))
    {
    }
};

class ServerException : public ServerMessagedException {
public:
    explicit ServerException(int statusCode, std::optional<QString> message = std::nullopt)
        : ServerMessagedException(QStringLiteral("ServerException(%1)").arg(statusCode),
            QStringLiteral("server_error"), std::move(message))
        , m_statusCode(statusCode)
    {
    }
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};

} // namespace korvo
