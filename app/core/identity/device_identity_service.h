#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// What sign-in and registration tell the server about this device, so that it shows in the
// company's device list.
struct DeviceIdentity {
    QString fingerprint;
    QString platform;
    std::optional<QString> deviceName;
    std::optional<QString> appVersion;
    std::optional<QString> timeZone;
    int utcOffsetMinutes = 0;
    std::optional<QString> country;
    bool operator==(const DeviceIdentity &) const = default;
};

// The facts the operating system gives about this device. Each read may throw.
class DeviceFacts {
public:
    virtual ~DeviceFacts();
    virtual QString platform() const = 0;
    virtual QString computerName() const = 0;
    virtual QString appVersion() const = 0;
    virtual QString timeZoneId() const = 0;
    // The local time's current offset from UTC.
    virtual int utcOffsetSeconds() const = 0;
};

class SystemDeviceFacts : public DeviceFacts {
public:
    QString platform() const override;
    QString computerName() const override;
    QString appVersion() const override;
    QString timeZoneId() const override;
    int utcOffsetSeconds() const override;
};

// The device's stable identity: a fingerprint made once and kept (it survives sign-out), and
// the device's name, app version and time zone, collected once per run after the first frame.
class DeviceIdentityService {
public:
    static constexpr int kMaxFingerprintLength = 191;

    DeviceIdentityService(PreferenceStore &store, std::shared_ptr<DeviceFacts> facts);

    // Built from the settings now; never waits, never fails.
    DeviceIdentity current();
    QString fingerprint();
    // The stored country when it is two letters A to Z (after trimming and upper-casing).
    std::optional<QString> country() const;
    // A name the user typed for this device; surrounding spaces go, an empty one is ignored.
    void setDeviceName(const QString &name);
    // Reads the device's name, the app's version and the time zone once per run; later calls
    // find the work done.
    QCoro::Task<void> warmUp();

    static bool isIanaZone(const QString &zone) { return zone.contains(u'/'); }

private:
    void collect();

    PreferenceStore &m_store;
    std::shared_ptr<DeviceFacts> m_facts;
    bool m_collected = false;
};

} // namespace korvo
