#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvo {

class PreferenceStore;

// The signed-in user's permission codes. An administrator (session key "isAdmin") holds every
// code; anyone else holds the codes stored under "permissions", and a family code
// ("invoices.edit") grants each of its type codes. Safe from any thread.
class PermissionService {
public:
    static const QString kPermissionsKey; // "permissions"
    static const QString kIsAdminKey; // "isAdmin"

    // Takes the stored codes once; `store` must outlive this object.
    explicit PermissionService(PreferenceStore &store);

    // Keeps the codes in memory at once and writes them to the store without waiting.
    void setPermissions(const QStringList &codes);
    QStringList permissions() const;

    bool has(const QString &code) const;
    bool isAdminUser() const;

private:
    PreferenceStore &m_store;
    mutable QMutex m_mutex;
    QSet<QString> m_codes;
    QStringList m_list;
};

} // namespace korvo
