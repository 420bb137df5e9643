#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class ApiClient;

// A server date-time: "Z" or a numeric offset stands as given, no zone mark reads as UTC; the
// result is local time. None for nothing, an empty text or one that does not parse.
std::optional<QDateTime> parseServerDateTime(const std::optional<QString> &text);

struct VerificationStatusResponse {
    bool success = false;
    QString message;
    bool verified = false;
    QString email;
    bool hasPendingCode = false;
    std::optional<QDateTime> codeExpiry;
};

struct OtpResponse {
    bool success = false;
    QString message;
    std::optional<QDateTime> expiry;
    std::optional<int> retryAfter;
};

struct VerifyOtpResponse {
    bool success = false;
    QString message;
};

// The e-mail verification calls. None throws: a failure is a reply with success false and a
// readable message (the server's, else "connection_error").
class VerificationService {
public:
    explicit VerificationService(ApiClient &client);
    virtual ~VerificationService();

    virtual QCoro::Task<VerificationStatusResponse> getStatus(qint64 userId);
    // A 429 answer carries the wait in "data"."retry_after".
    virtual QCoro::Task<OtpResponse> resendOtp(qint64 userId);
    virtual QCoro::Task<VerifyOtpResponse> verifyOtp(qint64 userId, QString code);

private:
    ApiClient &m_client;
};

} // namespace korvo
