#include "core/connectivity/internet_check.h"

#include "core/network/api_client.h"
#include "core/settings/preference_store.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcorosignal.h>

namespace korvo::connectivity {

namespace {
namespace internet_check_cpp {

// Used while the settings name no probe site of their own.
const char *const kDefaultResolverUrl = "https://dns.google/";
const char *const kDefaultSiteUrl = "https://www.google.com/";

QUrl urlSetting(const PreferenceStore &store, const QString &key, const char *fallback)
{
    const std::optional<QString> text = store.getString(key);
    QUrl url(text && !text->trimmed().isEmpty() ? text->trimmed() : QString::fromLatin1(fallback));
    return url.isValid() ? url : QUrl(QString::fromLatin1(fallback));
}

} // namespace internet_check_cpp
} // namespace

const QString HttpInternetCheck::resolverUrlKey = QStringLiteral("connectivity_probe_resolver_url");
const QString HttpInternetCheck::siteUrlKey = QStringLiteral("connectivity_probe_site_url");

InternetCheck::~InternetCheck() = default;

void ProbeRound::ended(bool reached)
{
    if (m_decided) {
        return;
    }
    --m_remaining;
    if (reached || m_remaining <= 0) {
        m_decided = true;
        Q_EMIT decided(reached);
    }
}

HttpInternetCheck::HttpInternetCheck(QList<Probe> probes, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_probes(std::move(probes))
    , m_timeout(timeout)
    , m_network(new QNetworkAccessManager(this))
{
}

HttpInternetCheck::~HttpInternetCheck() = default;

QList<HttpInternetCheck::Probe> HttpInternetCheck::probesFrom(const PreferenceStore &store)
{
    using internet_check_cpp::urlSetting;
    QUrl api = ApiBaseAddress::resolve(store);
    // The host's root address, with no path, query or credentials.
    api.setPath(QStringLiteral("/"));
    api.setQuery(QString());
    api.setFragment(QString());
    api.setUserInfo(QString());
    return {
        Probe { api, true },
        Probe { urlSetting(store, resolverUrlKey, internet_check_cpp::kDefaultResolverUrl), false },
        Probe { urlSetting(store, siteUrlKey, internet_check_cpp::kDefaultSiteUrl), false },
    };
}

QCoro::Task<bool> HttpInternetCheck::hasInternet()
{
    if (m_probes.isEmpty()) {
        co_return false;
    }
    // Owns the round's replies: dropping it aborts the probes still running.
    auto *round = new ProbeRound(int(m_probes.size()), this);
    for (const Probe &probe : std::as_const(m_probes)) {
        QNetworkRequest request(probe.url);
        request.setTransferTimeout(int(m_timeout.count()));
        QNetworkReply *reply = m_network->head(request);
        reply->setParent(round);
        const bool anyAnswer = probe.anyAnswer;
        connect(reply, &QNetworkReply::finished, round, [round, reply, anyAnswer] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            round->ended(anyAnswer ? status.isValid() : status.toInt() == 200);
        });
    }
    const bool reached = co_await qCoro(round, &ProbeRound::decided);
    round->deleteLater();
    co_return reached;
}

} // namespace korvo::connectivity
