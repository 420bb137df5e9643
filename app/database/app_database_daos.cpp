#include "database/all_daos.h"
#include "database/app_database.h"

#include <mutex>

namespace korvo::db {

// Data-access objects are made on first use and kept for the life of the database object.
struct AppDatabase::Daos {
#define KORVO_DETAIL_DAO_SLOT(getter, DaoClass)                                                              \
    std::once_flag getter##Once;                                                                             \
    std::unique_ptr<DaoClass> getter;
    KORVO_APP_DAOS(KORVO_DETAIL_DAO_SLOT)
#undef KORVO_DETAIL_DAO_SLOT
};

#define KORVO_DETAIL_DAO_GETTER(getter, DaoClass)                                                            \
    DaoClass &AppDatabase::getter() const                                                                    \
    {                                                                                                        \
        std::call_once(m_daos->getter##Once,                                                                 \
            [this] { m_daos->getter = std::make_unique<DaoClass>(*const_cast<AppDatabase *>(this)); });      \
        return *m_daos->getter;                                                                              \
    }
KORVO_APP_DAOS(KORVO_DETAIL_DAO_GETTER)
#undef KORVO_DETAIL_DAO_GETTER

std::unique_ptr<AppDatabase::Daos, AppDatabase::DaosDeleter> AppDatabase::makeDaos()
{
    return std::unique_ptr<Daos, DaosDeleter>(new Daos);
}

void AppDatabase::DaosDeleter::operator()(Daos *daos) const
{
    delete daos;
}

} // namespace korvo::db
