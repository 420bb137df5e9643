#include "core/connectivity/network_interfaces.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace korvo::connectivity {

namespace {
namespace network_interfaces_cpp {

InterfaceKind kindOf(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Wifi:
    case QNetworkInterface::Ieee80216:
        return InterfaceKind::wifi;
    case QNetworkInterface::Ethernet:
        return InterfaceKind::ethernet;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN:
        return InterfaceKind::mobile;
    case QNetworkInterface::Virtual:
    case QNetworkInterface::Ppp:
        return InterfaceKind::vpn;
    default:
        return InterfaceKind::other;
    }
}

} // namespace network_interfaces_cpp
} // namespace

SystemNetworkInterfaces::SystemNetworkInterfaces(QObject *parent)
    : NetworkInterfaces(parent)
{
    if (!QNetworkInformation::loadDefaultBackend()) {
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    const auto announce = [this] { Q_EMIT changed(current()); };
    connect(information, &QNetworkInformation::reachabilityChanged, this, announce);
    connect(information, &QNetworkInformation::transportMediumChanged, this, announce);
}

QList<InterfaceKind> SystemNetworkInterfaces::current()
{
    QList<InterfaceKind> kinds;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const InterfaceKind kind = network_interfaces_cpp::kindOf(interface.type());
        if (!kinds.contains(kind)) {
            kinds.append(kind);
        }
    }
    if (kinds.isEmpty()) {
        kinds.append(InterfaceKind::none);
    }
    return kinds;
}

} // namespace korvo::connectivity
