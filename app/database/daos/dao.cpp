#include "database/daos/dao.h"

#include "database/app_database.h"

namespace korvo::db {

Connection &Dao::connection() const
{
    return m_db.connection();
}

} // namespace korvo::db
