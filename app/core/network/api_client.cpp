#include "core/network/api_client.h"

#include "core/network/delay.h"
#include "core/network/failure_mapping.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/settings/preference_store.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <array>
#include <stdexcept>
#include <variant>

namespace korvo {

namespace {
namespace api_client_cpp {

constexpr std::array kRetryDelays
    = { std::chrono::milliseconds(500), std::chrono::milliseconds(2000), std::chrono::milliseconds(5000) };

// A 401 on these paths is an ordinary refusal (a wrong password, a bad code), not an ended session.
constexpr std::array kSignInPaths = { "/auth/login", "/auth/register", "/auth/password/",
    "/auth/devices/release", "/customer/register", "/verification/" };

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "2026-12-15T10:00:00.000Z": the device clock in UTC with milliseconds.
QByteArray clientTime(const QDateTime &utc)
{
    return utc.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

bool retriable(const QByteArray &method, const HttpFailure &failure)
{
    const QByteArray upper = method.toUpper();
    if (upper == "POST" || upper == "PATCH") {
        return false;
    }
    using Kind = HttpFailure::Kind;
    return failure.kind() == Kind::connectionError || failure.kind() == Kind::sendTimeout
        || failure.kind() == Kind::receiveTimeout;
}

// A name or file name inside a quoted Content-Disposition parameter.
QByteArray dispositionText(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "");
    out.replace('\n', "");
    return out;
}

// Builds the form anew for each pass; files are read from disk as the body is written.
// Throws HttpFailure when a file cannot be opened.
QHttpMultiPart *buildForm(const QList<FormPart> &parts)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormPart &part : parts) {
        QHttpPart http;
        QByteArray disposition = "form-data; name=\"" + dispositionText(part.name) + '"';
        if (part.isFile) {
            disposition += "; filename=\"" + dispositionText(part.fileName) + '"';
        }
        http.setRawHeader("Content-Disposition", disposition);
        if (part.isFile && !part.filePath.isEmpty()) {
            auto *file = new QFile(part.filePath, form.get());
            if (!file->open(QIODevice::ReadOnly)) {
                throw HttpFailure(HttpFailure::Kind::unknown, QStringLiteral("cannot read ") + part.filePath)
                    .withNothingSent(true);
            }
            http.setBodyDevice(file);
        } else {
            http.setBody(part.value);
        }
        form->append(http);
    }
    return form.release();
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// One pass over the wire: the answer whatever its status, or what went wrong.
QCoro::Task<std::variant<HttpAnswer, HttpFailure>> transfer(
    QNetworkAccessManager &network, const QUrl &url, const HttpRequest &request, PhaseTimeouts timeouts)
{
    QNetworkRequest out(url);
    // The API never redirects; following one could carry the token to another host.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers) {
        // A form's content type carries its boundary, which only the form knows.
        if (request.form && QByteArrayView(name).compare("Content-Type", Qt::CaseInsensitive) == 0) {
            continue;
        }
        out.setRawHeader(name, value);
    }
    if (request.receiveTimeout) {
        timeouts.receive = *request.receiveTimeout;
    }
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (request.form) {
        QHttpMultiPart *form = nullptr;
        try {
            form = buildForm(*request.form);
        } catch (const HttpFailure &failure) {
            co_return failure;
        }
        reply.reset(network.sendCustomRequest(out, request.method.toUpper(), form));
        form->setParent(reply.get());
    } else {
        reply.reset(network.sendCustomRequest(out, request.method.toUpper(), request.body));
    }
    ReplyWatch watch(reply.get(), timeouts);
    co_await replyFinished(reply.get());

    const std::optional<int> status = watch.expired() ? std::nullopt : answerStatus(*reply);
    if (!status) {
        co_return watch.failure();
    }
    HttpAnswer answer;
    answer.status = *status;
    answer.headers = reply->rawHeaderPairs();
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace api_client_cpp
} // namespace

ApiClient::ApiClient(ApiClientOptions options, ApiClientHooks hooks, ServerClock &clock, NetworkSpeed &speed,
    std::shared_ptr<Delay> delay)
    : m_options(std::move(options))
    , m_hooks(std::move(hooks))
    , m_clock(clock)
    , m_speed(speed)
    , m_delay(std::move(delay))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    if (!isAllowedBase(m_options.baseUrl)) {
        throw std::invalid_argument("the API address must use https: "
            + m_options.baseUrl.toString(QUrl::RemoveUserInfo).toStdString());
    }
    if (!m_delay) {
        m_delay = std::make_shared<TimerDelay>();
    }
}

ApiClient::~ApiClient() = default;

bool ApiClient::isAllowedBase(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && api_client_cpp::isLoopback(url.host()));
}

bool ApiClient::endsSession(int status, const QString &path)
{
    if (status != 401) {
        return false;
    }
    for (const char *fragment : api_client_cpp::kSignInPaths) {
        if (path.contains(QLatin1String(fragment))) {
            return false;
        }
    }
    return true;
}

QUrl ApiClient::resolve(const HttpRequest &request) const
{
    const bool absolute = request.path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || request.path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    QUrl url(absolute ? request.path : m_options.baseUrl.toString(QUrl::FullyEncoded) + request.path,
        QUrl::TolerantMode);
    if (!request.query.isEmpty()) {
        url.setQuery(request.query);
    }
    return url;
}

// The same scheme, host and port as the base address: another port on the same machine is
// another service.
bool ApiClient::isApiHost(const QUrl &url) const
{
    const QUrl &base = m_options.baseUrl;
    return !base.host().isEmpty() && url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == u"https" ? 443 : 80) == base.port(base.scheme() == u"https" ? 443 : 80);
}

QCoro::Task<HttpAnswer> ApiClient::send(HttpRequest request)
{
    return attempt(std::move(request), 0);
}

QCoro::Task<HttpAnswer> ApiClient::get(QString path, QUrlQuery query)
{
    HttpRequest request;
    request.path = std::move(path);
    request.query = std::move(query);
    return attempt(std::move(request), 0);
}

QCoro::Task<HttpAnswer> ApiClient::attempt(HttpRequest original, int retries)
{
    using namespace api_client_cpp;
    HttpRequest request = original;
    const QUrl url = resolve(request);
    const bool apiHost = isApiHost(url);

    if (request.header("Accept").isEmpty()) {
        request.setHeader("Accept", "application/json");
    }
    if (request.header("Content-Type").isEmpty() && !request.form) {
        request.setHeader("Content-Type", "application/json");
    }
    // Language: a caller's own choice stands.
    if (request.header("Accept-Language").isEmpty() && m_hooks.language) {
        const QString language = m_hooks.language();
        if (!language.isEmpty()) {
            request.setHeader("Accept-Language", language.toLatin1());
        }
    }
    // Server clock: only the API host is told the device's time.
    if (apiHost) {
        request.setHeader("X-Client-Time", clientTime(m_clock.deviceNow()));
    }
    // Network speed: timed from here to the answer or failure.
    QElapsedTimer elapsed;
    elapsed.start();
    // Auth: the token never leaves for another host.
    if (apiHost && m_hooks.token) {
        auto tokenTask = m_hooks.token();
        const std::optional<QString> token = co_await std::move(tokenTask);
        if (token && !token->isEmpty()) {
            request.setHeader("Authorization", "Bearer " + token->toUtf8());
        }
    }
    const QByteArray method = request.method.toUpper();
    if (!request.idempotencyKey.isEmpty() && (method == "POST" || method == "PATCH")) {
        request.setHeader("Idempotency-Key", request.idempotencyKey.toUtf8());
    }

    auto transferTask = transfer(*m_network, url, request, m_options.timeouts);
    std::variant<HttpAnswer, HttpFailure> outcome = co_await std::move(transferTask);
    const auto took = std::chrono::microseconds(elapsed.nsecsElapsed() / 1000);

    if (auto *answer = std::get_if<HttpAnswer>(&outcome)) {
        m_clock.observe(answer->headers);
        m_speed.observe(took);
        if (apiHost && m_hooks.sessionExpired && endsSession(answer->status, url.path())) {
            auto expired = m_hooks.sessionExpired();
            co_await std::move(expired);
        }
        co_return std::move(*answer);
    }

    const HttpFailure &failure = std::get<HttpFailure>(outcome);
    m_speed.observe(took);
    if (apiHost && failure.answer() && m_hooks.sessionExpired
        && endsSession(failure.answer()->status, url.path())) {
        auto expired = m_hooks.sessionExpired();
        co_await std::move(expired);
    }
    if (retriable(method, failure) && retries < int(kRetryDelays.size())) {
        auto pause = m_delay->wait(kRetryDelays[retries]);
        co_await std::move(pause);
        qInfo().noquote() << QStringLiteral("ApiClient: retry %1 for %2").arg(retries + 1).arg(url.path());
        // The whole chain runs again: token, language and clock are taken anew. A failure of
        // the retry is already mapped and passes on as it is.
        auto again = attempt(std::move(original), retries + 1);
        co_return co_await std::move(again);
    }
    if (const std::exception_ptr mapped = mapFailure(failure)) {
        std::rethrow_exception(mapped);
    }
    throw failure;
}

QUrl ApiBaseAddress::cloudDefault()
{
    return QUrl(QStringLiteral("https://api.korvo.app/api/v1"));
}

QUrl ApiBaseAddress::resolve(const PreferenceStore &store)
{
    QString text = store.getString(settingKey).value_or(QString()).trimmed();
    if (text.isEmpty()) {
        text = qEnvironmentVariable("KORVO_API_BASE_URL").trimmed();
    }
    if (text.isEmpty()) {
        return cloudDefault();
    }
    const QUrl url(text);
    if (!ApiClient::isAllowedBase(url)) {
        qWarning().noquote() << QStringLiteral("ApiBaseAddress: refused %1, using the cloud host")
                                    .arg(url.toString(QUrl::RemoveUserInfo));
        return cloudDefault();
    }
    return url;
}

} // namespace korvo
