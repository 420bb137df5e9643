#pragma once

#include "database/schema_entity.h"

#include <QMap>
#include <QStringList>

namespace korvo::db {

class Connection;

struct SchemaRepairResult {
    QStringList repaired; // labels in the order of the attempts: a table, an index, or table.column
    QMap<QString, QString> failed; // label to the error's text

    QString toString() const;
};

// Creates every declared table, column and index that the file lacks. Never fails: failures are
// recorded per label and logged, and the walk goes on.
SchemaRepairResult repairMissingSchema(Connection &connection, const SchemaEntities &entities);

} // namespace korvo::db
