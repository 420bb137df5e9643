#pragma once

// Member definitions of CatalogTableDao; each class over it includes this in its source
// file and instantiates its own table there.

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"
#include "database/daos/catalog/catalog_table_dao.h"

#include <QObject>

namespace korvo::db {

template <typename TableT>
std::shared_ptr<QObject> CatalogTableDao<TableT>::watchAll(
    QObject *context, std::function<void(std::vector<Row>)> onResult) const
{
    return db().template watch<std::vector<Row>>(
        { TableT::info().sqlName }, [this](Connection &c) { return table().select(c); }, context,
        std::move(onResult));
}

template <typename TableT> qint64 CatalogTableDao<TableT>::insert(const Companion &cs) const
{
    return table().insert(connection(), cs);
}

template <typename TableT> bool CatalogTableDao<TableT>::updateEntry(const Companion &cs) const
{
    return catalog_dao_support::replaceGiven(connection(), table(), cs);
}

template <typename TableT> int CatalogTableDao<TableT>::deleteEntry(const Row &row) const
{
    return table().deleteWhere(connection(), QStringLiteral("id = ?"), { row.id });
}

template <typename TableT>
std::vector<typename CatalogTableDao<TableT>::Row> CatalogTableDao<TableT>::rows(const QString &where) const
{
    return table().select(connection(), where);
}

template <typename TableT>
std::optional<typename CatalogTableDao<TableT>::Row> CatalogTableDao<TableT>::rowById(qint64 id) const
{
    return catalog_dao_support::first<TableT>(
        table().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id }));
}

} // namespace korvo::db
