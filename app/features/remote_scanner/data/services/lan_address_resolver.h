#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvo::LanAddressResolver {

// 10.x, 172.16-31.x and 192.168.x by the first two parts only; IPv6 never.
bool isPrivateIPv4(const QString &address);
// Wireless and wired names first; virtual adapters and their usual subnets far behind.
int score(const QString &interfaceName, const QString &address);

struct InterfaceAddress {
    QString interfaceName;
    QString address;
};
// The private addresses, best first; equal scores keep their order. None is dropped for a
// low score.
QStringList rank(const QList<InterfaceAddress> &addresses);

// This computer's private IPv4 addresses for the QR code; empty when the interfaces cannot be
// listed.
QStringList localAddresses();

} // namespace korvo::LanAddressResolver
