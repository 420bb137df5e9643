#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace korvo {
class PreferenceStore;
}

namespace korvo::connectivity {

// Whether the internet can be reached now.
class InternetCheck {
public:
    virtual ~InternetCheck();
    virtual QCoro::Task<bool> hasInternet() = 0;
};

// One round of probes: decides once, on the first success or after the last failure.
class ProbeRound : public QObject {
    Q_OBJECT

public:
    ProbeRound(int probes, QObject *parent)
        : QObject(parent)
        , m_remaining(probes)
    {
    }
    void ended(bool reached);

Q_SIGNALS:
    void decided(bool reached);

private:
    int m_remaining;
    bool m_decided = false;
};

// Probes by HEAD requests, all at once, each with its own time-out: true as soon as one
// succeeds, false once all have failed or timed out.
class HttpInternetCheck : public QObject, public InternetCheck {
    Q_OBJECT

public:
    struct Probe {
        QUrl url;
        // Any HTTP answer counts (the API host); otherwise only status 200.
        bool anyAnswer = false;
    };

    static constexpr std::chrono::milliseconds kProbeTimeout { 6000 };
    // The settings that name the two public probe addresses.
    static const QString resolverUrlKey;
    static const QString siteUrlKey;

    HttpInternetCheck(
        QList<Probe> probes, std::chrono::milliseconds timeout = kProbeTimeout, QObject *parent = nullptr);
    ~HttpInternetCheck() override;

    // The API host's root (from "api_base_url"), the resolver and the site of the settings
    // "connectivity_probe_resolver_url" and "connectivity_probe_site_url", or their defaults.
    static QList<Probe> probesFrom(const PreferenceStore &store);

    QCoro::Task<bool> hasInternet() override;

private:
    QList<Probe> m_probes;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager *m_network;
};

} // namespace korvo::connectivity
