#pragma once

#include <QDateTime>
#include <QString>

namespace korvo::server {

class RecordStore;
class ResourceService;

namespace demo_seed {

inline const QString kCompanyName = QStringLiteral("Korvo Demo");
inline const QString kUsername = QStringLiteral("admin");
inline const QString kDefaultPassword = QStringLiteral("korvo-demo");
inline const QString kPartnerCode = QStringLiteral("DEMPART2");
inline const QString kSuspendedPartnerCode = QStringLiteral("SUSPEND3");

// A new state file gets the demo company: an administrator, a warehouse, a cash vault, a
// category, a unit and a few products. The administrator's password follows the setting on
// every start (stored hashed).
void seed(RecordStore &store, ResourceService &resources, const QString &password, const QDateTime &now);

} // namespace demo_seed
} // namespace korvo::server
