#include "database/migrations/upgrade_ladder.h"

#include "database/connection/connection.h"

#include <QDebug>

namespace korvo::db {

void UpgradeLadder::run(Connection &, int from, int to, const UpgradeServices &)
{
    qDebug().noquote() << QStringLiteral("Upgrading database from version ") + QString::number(from)
            + QStringLiteral(" to ") + QString::number(to);
}

} // namespace korvo::db
