#include "core/network/http_types.h"

namespace korvo {

QByteArray headerValue(const HttpHeaders &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

void setHeaderValue(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({ name, value });
}

HttpFailure::HttpFailure(Kind kind, QString message, Cause cause, QString causeMessage)
    : KorvoException(QStringLiteral("unexpected_error"), {}, QStringLiteral("HttpFailure: ") + message)
    , m_kind(kind)
    , m_cause(cause)
    , m_causeMessage(std::move(causeMessage))
{
}

HttpFailure &HttpFailure::withAnswer(HttpAnswer answer)
{
    m_answer = std::move(answer);
    return *this;
}

HttpFailure &HttpFailure::withNothingSent(bool nothingSent)
{
    m_nothingSent = nothingSent;
    return *this;
}

HttpFailure &HttpFailure::withNetworkError(QNetworkReply::NetworkError error)
{
    m_networkError = error;
    return *this;
}

} // namespace korvo
