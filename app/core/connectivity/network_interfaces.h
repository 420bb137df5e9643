#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korvo::connectivity {

// Kinds of active network interface, as the platform's connectivity monitor names them.
enum class InterfaceKind { wifi, mobile, ethernet, vpn, other, none };

// The platform's list of active interfaces and its changes.
class NetworkInterfaces : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // The active kinds now; throws when the platform cannot tell.
    virtual QList<InterfaceKind> current() = 0;

Q_SIGNALS:
    void changed(const QList<korvo::connectivity::InterfaceKind> &kinds);
    void failed(const QString &error);
};

// The operating system's interfaces that are up and running, loopback left out; changes come
// from Qt's network information backend where one loads (none on a headless machine, where the
// probes and timers decide alone).
class SystemNetworkInterfaces : public NetworkInterfaces {
    Q_OBJECT

public:
    explicit SystemNetworkInterfaces(QObject *parent = nullptr);
    QList<InterfaceKind> current() override;
};

} // namespace korvo::connectivity
