#include "features/remote_scanner/data/services/lan_address_resolver.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <algorithm>

namespace korvo::LanAddressResolver {

bool isPrivateIPv4(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    bool firstOk = false;
    bool secondOk = false;
    const int first = parts[0].toInt(&firstOk);
    const int second = parts[1].toInt(&secondOk);
    if (!firstOk || !secondOk) {
        return false;
    }
    return first == 10 || (first == 192 && second == 168) || (first == 172 && second >= 16 && second <= 31);
}

int score(const QString &interfaceName, const QString &address)
{
    const QString name = interfaceName.toLower();
    const auto containsAny = [&name](std::initializer_list<const char *> words) {
        return std::any_of(
            words.begin(), words.end(), [&name](const char *w) { return name.contains(QLatin1String(w)); });
    };
    int result = 0;
    if (containsAny({ "wi-fi", "wlan", "wifi", "en0" })) {
        result = 100;
    } else if (containsAny({ "ethernet", "eth", "lan" })) {
        result = 80;
    }
    if (containsAny({ "virtualbox", "vmware", "hyper-v", "docker", "wsl", "vethernet", "loopback",
            "tailscale", "zerotier", "tun", "tap" })) {
        result -= 200;
    }
    if (address.startsWith(QLatin1String("192.168.56.")) || address.startsWith(QLatin1String("172.17."))) {
        result -= 150;
    }
    return result;
}

QStringList rank(const QList<InterfaceAddress> &addresses)
{
    QList<InterfaceAddress> kept;
    for (const InterfaceAddress &entry : addresses) {
        if (isPrivateIPv4(entry.address)) {
            kept.append(entry);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const InterfaceAddress &a, const InterfaceAddress &b) {
        return score(a.interfaceName, a.address) > score(b.interfaceName, b.address);
    });
    QStringList out;
    for (const InterfaceAddress &entry : kept) {
        out.append(entry.address);
    }
    return out;
}

QStringList localAddresses()
{
    QList<InterfaceAddress> all;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        // Windows names adapters for people ("Wi-Fi"), other systems for programs ("wlan0").
        const QString name = iface.humanReadableName() == iface.name()
            ? iface.name()
            : iface.humanReadableName() + u' ' + iface.name();
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                all.append({ name, entry.ip().toString() });
            }
        }
    }
    return rank(all);
}

} // namespace korvo::LanAddressResolver
