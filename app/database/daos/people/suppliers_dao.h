#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_parties.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `suppliers`. Server requests are queued by the callers.
class SuppliersDao : public Dao {
public:
    using Dao::Dao;

    std::vector<Supplier> getAll() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Supplier>)> onResult) const;
    std::optional<Supplier> getSupplierById(qint64 id) const;
    qint64 insert(const SuppliersCompanion &entry) const;
    bool updateEntry(const Supplier &entry) const;
    int deleteEntry(const Supplier &entry) const;
};

} // namespace korvo::db
