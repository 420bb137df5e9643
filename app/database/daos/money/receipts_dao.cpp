#include "database/daos/money/receipts_dao.h"

#include "database/app_database.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/money/whole_table.h"

namespace korvo::db {

std::vector<Receipt> ReceiptsDao::getAll() const
{
    return db().receipts().select(connection());
}

std::optional<Receipt> ReceiptsDao::getById(qint64 id) const
{
    return whole_table::first(
        db().receipts().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id }));
}

std::vector<Receipt> ReceiptsDao::getByGroupId(const QString &groupId) const
{
    return db().receipts().select(
        connection(), QStringLiteral("WHERE group_id = ? ORDER BY id ASC"), { groupId });
}

bool ReceiptsDao::existsForSource(const QString &sourceType, qint64 sourceId) const
{
    const SqlValue id = connection().scalar(
        QStringLiteral("SELECT id FROM receipts WHERE source_type = ? AND source_id = ? LIMIT 1"),
        { sourceType, sourceId });
    return !isNull(id);
}

qint64 ReceiptsDao::insert(const ReceiptsCompanion &receipt) const
{
    return db().receipts().insert(connection(), current_actor::stamped(db(), receipt));
}

bool ReceiptsDao::updateEntry(const Receipt &receipt) const
{
    return db().receipts().replace(connection(), receipt);
}

int ReceiptsDao::deleteEntry(const Receipt &receipt) const
{
    return whole_table::deleteEntry(connection(), db().receipts(), receipt);
}

} // namespace korvo::db
