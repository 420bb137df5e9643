#include "features/splash/data/country_lookup.h"

#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"

#include <nlohmann/json.hpp>

namespace korvo {

const QString CountryLookup::kAddressKey = QStringLiteral("geolocation_url");

std::optional<QUrl> CountryLookup::addressFrom(const PreferenceStore &store)
{
    const std::optional<QString> text = store.getString(kAddressKey);
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !ApiClient::isAllowedBase(url)) {
        return std::nullopt;
    }
    return url;
}

CountryLookup::CountryLookup(QNetworkAccessManager &network, QUrl address, std::shared_ptr<Delay> deadline)
    : m_network(network)
    , m_address(std::move(address))
    , m_deadline(std::move(deadline))
{
}

std::optional<QString> CountryLookup::countryOf(const QByteArray &body)
{
    const auto json = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    const auto it = json.find("country");
    if (it == json.end()) {
        return QString();
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

QCoro::Task<std::optional<QString>> CountryLookup::lookUp()
{
    CappedDownloadLimits limits;
    limits.maxBytes = kMaxBodyBytes;
    limits.overall = kLimit;
    limits.timeouts = { .connect = kLimit, .send = kLimit, .receive = kLimit };
    auto download = downloadCapped(m_network, m_address, m_deadline, limits);
    const std::optional<QByteArray> body = co_await std::move(download);
    if (!body) {
        co_return std::nullopt;
    }
    co_return countryOf(*body);
}

} // namespace korvo
