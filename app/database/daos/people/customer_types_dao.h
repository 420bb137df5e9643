#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_parties.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `customer_types`. Server requests are queued by the callers.
class CustomerTypesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<CustomerType> getAll() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<CustomerType>)> onResult) const;
    std::optional<CustomerType> getById(qint64 id) const;
    qint64 insert(const CustomerTypesCompanion &entry) const;
    bool updateEntry(const CustomerType &entry) const;
    int deleteEntry(const CustomerType &entry) const;
};

} // namespace korvo::db
