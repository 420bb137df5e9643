#include "features/remote_scanner/data/services/scanner_device_identity_service.h"

#include "features/remote_scanner/data/services/scanner_log.h"

#include <QSysInfo>
#include <exception>

namespace korvo {

ScannerDeviceIdentityService::ScannerDeviceIdentityService(NameReader reader)
    : m_reader(reader ? std::move(reader) : NameReader([] { return QSysInfo::machineHostName(); }))
{
}

ScannerDeviceIdentity ScannerDeviceIdentityService::resolve()
{
    if (!m_resolved) {
        try {
            m_resolved = ScannerDeviceIdentity { m_reader() };
        } catch (const std::exception &error) {
            ScannerLog::error(QStringLiteral("device identity failed"), QString::fromUtf8(error.what()));
            m_resolved = ScannerDeviceIdentity { QStringLiteral("Korvo") };
        }
    }
    return *m_resolved;
}

} // namespace korvo
