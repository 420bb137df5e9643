#pragma once

#include "database/daos/dao.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// The plain operations of a small master-data table with an integer `id`: live list,
// insert, whole-row rewrite and delete. Each class over it adds the look-ups its table has.
template <typename TableT> class CatalogTableDao : public Dao {
public:
    using Row = typename TableT::Row;
    using Companion = typename TableT::Companion;
    using Dao::Dao;

    // Every row, no order; again after every change of the table.
    std::shared_ptr<QObject> watchAll(QObject *context, std::function<void(std::vector<Row>)> onResult) const;
    qint64 insert(const Companion &cs) const;
    // The row with the change set's id: given columns written, left-out columns with a
    // default reset to it, the others kept; false when no row has that id.
    bool updateEntry(const Companion &cs) const;
    int deleteEntry(const Row &row) const;

protected:
    virtual const TableT &table() const = 0;
    std::vector<Row> rows(const QString &where = {}) const;
    std::optional<Row> rowById(qint64 id) const;
};

} // namespace korvo::db
