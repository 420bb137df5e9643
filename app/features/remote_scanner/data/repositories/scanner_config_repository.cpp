#include "features/remote_scanner/data/repositories/scanner_config_repository.h"

#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "core/utils/uuid_generator.h"

namespace korvo {

namespace {
namespace scanner_config_repository_cpp {
const QString kEnabled = QStringLiteral("remote_scanner_enabled");
const QString kPort = QStringLiteral("remote_scanner_port");
const QString kDesktopId = QStringLiteral("remote_scanner_desktop_id");
const QString kDesktopName = QStringLiteral("remote_scanner_desktop_name");

QCoro::Task<void> write(PreferenceStore &store, QString key, QVariant value)
{
    auto task = store.write(std::move(key), std::move(value));
    co_await std::move(task);
}
} // namespace scanner_config_repository_cpp
} // namespace

ScannerConfigRepository::ScannerConfigRepository(PreferenceStore &store)
    : m_store(store)
{
}

bool ScannerConfigRepository::isEnabled() const
{
    return m_store.getBool(scanner_config_repository_cpp::kEnabled).value_or(false);
}

QCoro::Task<void> ScannerConfigRepository::setEnabled(bool enabled)
{
    return scanner_config_repository_cpp::write(m_store, scanner_config_repository_cpp::kEnabled, enabled);
}

int ScannerConfigRepository::preferredPort() const
{
    const int port = m_store.getInt(scanner_config_repository_cpp::kPort).value_or(kDefaultPort);
    return port > 0 && port <= 65535 ? port : kDefaultPort;
}

QCoro::Task<void> ScannerConfigRepository::setPreferredPort(int port)
{
    return scanner_config_repository_cpp::write(m_store, scanner_config_repository_cpp::kPort, port);
}

QString ScannerConfigRepository::desktopId()
{
    const QString stored = m_store.getString(scanner_config_repository_cpp::kDesktopId).value_or(QString());
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString made = uuid_generator::generateUuidV4();
    // The value is held in memory at once; the write to storage finishes on its own.
    startDetached(
        scanner_config_repository_cpp::write(m_store, scanner_config_repository_cpp::kDesktopId, made),
        QStringLiteral("ScannerConfigRepository"));
    return made;
}

QString ScannerConfigRepository::desktopName() const
{
    return m_store.getString(scanner_config_repository_cpp::kDesktopName).value_or(QString());
}

QCoro::Task<void> ScannerConfigRepository::setDesktopName(QString name)
{
    return scanner_config_repository_cpp::write(
        m_store, scanner_config_repository_cpp::kDesktopName, std::move(name));
}

} // namespace korvo
