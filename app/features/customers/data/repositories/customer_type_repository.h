#pragma once

#include "database/tables/people_parties.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class CustomerTypeRepository {
public:
    explicit CustomerTypeRepository(db::AppDatabase &database);

    QCoro::Task<std::optional<db::CustomerType>> getCustomerTypeById(qint64 id);

private:
    db::AppDatabase &m_db;
};

} // namespace korvo
