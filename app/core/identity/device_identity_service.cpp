#include "core/identity/device_identity_service.h"

#include "core/settings/preference_store.h"
#include "core/utils/uuid_generator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>
#include <functional>

namespace korvo {

namespace device_identity_service_cpp {

const QString kFingerprint = QStringLiteral("auth_device_fingerprint");
const QString kName = QStringLiteral("auth_device_name");
const QString kAppVersion = QStringLiteral("auth_device_app_version");
const QString kTimeZone = QStringLiteral("auth_device_timezone");
const QString kCountry = QStringLiteral("country");

// Stored without waiting: the value is readable at once and storage catches up.
void store(PreferenceStore &prefs, const QString &key, const QString &value)
{
    auto written = prefs.setString(key, value);
}

QString readFact(const std::function<QString()> &read, const char *what)
{
    try {
        return read();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("DeviceIdentityService: could not read ")
                + QString::fromLatin1(what) + QStringLiteral(" — ") + QString::fromUtf8(e.what());
        return {};
    }
}

std::optional<QString> nonEmpty(std::optional<QString> value)
{
    if (value && value->isEmpty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace device_identity_service_cpp

DeviceFacts::~DeviceFacts() = default;

QString SystemDeviceFacts::platform() const
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QSysInfo::kernelType();
#endif
}

QString SystemDeviceFacts::computerName() const
{
    return QSysInfo::machineHostName();
}

QString SystemDeviceFacts::appVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString SystemDeviceFacts::timeZoneId() const
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

int SystemDeviceFacts::utcOffsetSeconds() const
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

DeviceIdentityService::DeviceIdentityService(PreferenceStore &store, std::shared_ptr<DeviceFacts> facts)
    : m_store(store)
    , m_facts(std::move(facts))
{
}

QString DeviceIdentityService::fingerprint()
{
    using namespace device_identity_service_cpp;
    const QString stored = m_store.getString(kFingerprint).value_or(QString());
    if (!stored.isEmpty()) {
        return stored.left(kMaxFingerprintLength);
    }
    const QString made = uuid_generator::generateUuidV4();
    store(m_store, kFingerprint, made);
    return made;
}

std::optional<QString> DeviceIdentityService::country() const
{
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Z]{2}$"));
    const QString code
        = m_store.getString(device_identity_service_cpp::kCountry).value_or(QString()).trimmed().toUpper();
    if (!twoLetters.match(code).hasMatch()) {
        return std::nullopt;
    }
    return code;
}

DeviceIdentity DeviceIdentityService::current()
{
    using namespace device_identity_service_cpp;
    DeviceIdentity identity;
    identity.fingerprint = fingerprint();
    identity.platform = readFact([this] { return m_facts->platform(); }, "platform");
    identity.deviceName = nonEmpty(m_store.getString(kName));
    identity.appVersion = nonEmpty(m_store.getString(kAppVersion));
    identity.timeZone = nonEmpty(m_store.getString(kTimeZone));
    try {
        // Whole minutes, truncated toward zero.
        identity.utcOffsetMinutes = m_facts->utcOffsetSeconds() / 60;
    } catch (const std::exception &) {
        identity.utcOffsetMinutes = 0;
    }
    identity.country = country();
    return identity;
}

void DeviceIdentityService::setDeviceName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        device_identity_service_cpp::store(m_store, device_identity_service_cpp::kName, trimmed);
    }
}

QCoro::Task<void> DeviceIdentityService::warmUp()
{
    collect();
    co_return;
}

void DeviceIdentityService::collect()
{
    using namespace device_identity_service_cpp;
    if (m_collected) {
        return;
    }
    m_collected = true;
    const QString name = readFact([this] { return m_facts->computerName(); }, "device name");
    // A name the user gave is never overwritten.
    if (!name.isEmpty() && m_store.getString(kName).value_or(QString()).isEmpty()) {
        store(m_store, kName, name);
    }
    const QString version = readFact([this] { return m_facts->appVersion(); }, "app version");
    if (!version.isEmpty()) {
        store(m_store, kAppVersion, version);
    }
    const QString zone = readFact([this] { return m_facts->timeZoneId(); }, "timezone");
    if (isIanaZone(zone)) {
        store(m_store, kTimeZone, zone);
    }
}

} // namespace korvo
