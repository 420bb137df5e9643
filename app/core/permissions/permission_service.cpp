#include "core/permissions/permission_service.h"

#include "core/permissions/invoice_write.h"
#include "core/settings/preference_store.h"

#include <QDebug>
#include <QVariant>

namespace korvo {

namespace {
namespace permission_service_cpp {

QStringList storedCodes(const PreferenceStore &store)
{
    return store.getStringList(PermissionService::kPermissionsKey).value_or(QStringList());
}

bool storedAdmin(const PreferenceStore &store)
{
    return store.getBool(PermissionService::kIsAdminKey).value_or(false);
}

QString listText(const QStringList &codes)
{
    return u'[' + codes.join(QStringLiteral(", ")) + u']';
}

} // namespace permission_service_cpp
} // namespace

const QString PermissionService::kPermissionsKey = QStringLiteral("permissions");
const QString PermissionService::kIsAdminKey = QStringLiteral("isAdmin");

PermissionService::PermissionService(PreferenceStore &store)
    : m_store(store)
{
}

void PermissionService::setPermissions(const QStringList &codes)
{
    auto written = m_store.setStringList(kPermissionsKey, codes);
    Q_UNUSED(written);
}

QStringList PermissionService::permissions() const
{
    return permission_service_cpp::storedCodes(m_store);
}

QStringList PermissionService::getAll() const
{
    const QStringList codes = permissions();
    qDebug().noquote() << QStringLiteral("PermissionService.getAll: ")
            + permission_service_cpp::listText(codes);
    return codes;
}

bool PermissionService::grants(const QStringList &held, const QString &code)
{
    if (held.contains(code)) {
        return true;
    }
    const std::optional<QString> family = invoice_write::everyTypeCodeOf(code);
    return family && held.contains(*family);
}

bool PermissionService::has(const QString &code) const
{
    if (isAdminUser()) {
        return true;
    }
    const QStringList held = permissions();
    qDebug().noquote() << QStringLiteral("PermissionService.has: Checking permission \"") + code
            + QStringLiteral("\" against stored permissions: ") + permission_service_cpp::listText(held);
    return grants(held, code);
}

bool PermissionService::isAdminUser() const
{
    return permission_service_cpp::storedAdmin(m_store);
}

void PermissionService::grantToSignedIn(const QString &code)
{
    const QStringList held = permissions();
    if (held.isEmpty() || held.contains(code)) {
        return;
    }
    setPermissions(held + QStringList { code });
}

std::function<bool(const QString &)> PermissionService::snapshot() const
{
    return snapshotOf(m_store);
}

std::function<bool(const QString &)> PermissionService::snapshotOf(const PreferenceStore &store)
{
    if (permission_service_cpp::storedAdmin(store)) {
        return [](const QString &) { return true; };
    }
    return [held = permission_service_cpp::storedCodes(store)](
               const QString &code) { return grants(held, code); };
}

} // namespace korvo
