#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_info.h"

#include <QString>
#include <vector>

namespace korvo::db {

// One entry of the database's schema entity list: a table (with its declaration) or an index.
struct SchemaEntity {
    enum class Kind { Table, Index };

    Kind kind;
    QString name;
    QString createSql;
    const TableInfo *table = nullptr; // tables only

    static SchemaEntity of(const TableInfo &info)
    {
        return { Kind::Table, info.sqlName, info.createSql, &info };
    }
    static SchemaEntity of(const IndexDef &index)
    {
        return { Kind::Index, index.name, index.createSql, nullptr };
    }
};

using SchemaEntities = std::vector<SchemaEntity>;

} // namespace korvo::db
