#include "core/permissions/permission_service.h"

#include "core/permissions/invoice_write.h"
#include "core/settings/preference_store.h"

#include <QVariant>

namespace korvo {

const QString PermissionService::kPermissionsKey = QStringLiteral("permissions");
const QString PermissionService::kIsAdminKey = QStringLiteral("isAdmin");

PermissionService::PermissionService(PreferenceStore &store)
    : m_store(store)
{
    if (const auto stored = m_store.read(kPermissionsKey)) {
        m_list = stored->toStringList();
        m_codes = QSet<QString>(m_list.cbegin(), m_list.cend());
    }
}

void PermissionService::setPermissions(const QStringList &codes)
{
    {
        QMutexLocker lock(&m_mutex);
        m_list = codes;
        m_codes = QSet<QString>(codes.cbegin(), codes.cend());
    }
    // The store keeps the value in memory at once; its write to storage finishes on its own.
    auto written = m_store.write(kPermissionsKey, QVariant(codes));
    Q_UNUSED(written);
}

QStringList PermissionService::permissions() const
{
    QMutexLocker lock(&m_mutex);
    return m_list;
}

bool PermissionService::has(const QString &code) const
{
    if (isAdminUser()) {
        return true;
    }
    QMutexLocker lock(&m_mutex);
    if (m_codes.contains(code)) {
        return true;
    }
    const std::optional<QString> family = invoice_write::everyTypeCodeOf(code);
    return family && m_codes.contains(*family);
}

bool PermissionService::isAdminUser() const
{
    return m_store.getBool(kIsAdminKey).value_or(false);
}

} // namespace korvo
