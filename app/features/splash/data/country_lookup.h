#pragma once

#include "core/network/capped_download.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace korvo {

class Delay;
class PreferenceStore;

// Guesses the device's country from its network address at a first start: one GET to an
// IP-geolocation service whose JSON answer carries "country". Bounded: 10 s in all and a small
// body; https only (http only towards this machine).
class CountryLookup {
public:
    // The setting that names the service; without it no lookup is made.
    static const QString kAddressKey; // "geolocation_url"
    static constexpr qint64 kMaxBodyBytes = 16 * 1024;
    static constexpr std::chrono::milliseconds kLimit { 10000 };

    // The service's address from the settings; none when unset or not an allowed address.
    static std::optional<QUrl> addressFrom(const PreferenceStore &store);

    CountryLookup(QNetworkAccessManager &network, QUrl address, std::shared_ptr<Delay> deadline);

    // The answer's "country" ("" when the field is missing); none when the service gave no
    // usable answer (no network, a status other than 200, a body that is not a JSON object, a
    // "country" that is not a text, the time limit).
    QCoro::Task<std::optional<QString>> lookUp();

    // The country of one answer body, as above.
    static std::optional<QString> countryOf(const QByteArray &body);

private:
    QNetworkAccessManager &m_network;
    QUrl m_address;
    std::shared_ptr<Delay> m_deadline;
};

} // namespace korvo
