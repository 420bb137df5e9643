#include "features/customers/data/repositories/customer_type_repository.h"

#include "database/all_daos.h"
#include "database/app_database.h"

namespace korvo {

CustomerTypeRepository::CustomerTypeRepository(db::AppDatabase &database)
    : m_db(database)
{
}

QCoro::Task<std::optional<db::CustomerType>> CustomerTypeRepository::getCustomerTypeById(qint64 id)
{
    auto reading = m_db.run([d = &m_db, id](db::Connection &) { return d->customerTypesDao().getById(id); });
    co_return co_await std::move(reading);
}

} // namespace korvo
