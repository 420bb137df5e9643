#include "features/printing/data/printers/remembered_printer.h"

#include "core/settings/preference_store.h"

namespace korvo::printing {

std::optional<QString> RememberedPrinter::id(const PreferenceStore &store) const
{
    return store.getString(idKey);
}

std::optional<QString> RememberedPrinter::name(const PreferenceStore &store) const
{
    return store.getString(nameKey);
}

QCoro::Task<bool> RememberedPrinter::remember(PreferenceStore &store, QString id, QString name) const
{
    const QString nameKeyCopy = nameKey; // `this` may be a temporary of the caller's statement
    const bool idStored = co_await store.setString(idKey, id);
    const bool nameStored = co_await store.setString(nameKeyCopy, name);
    co_return idStored &&nameStored;
}

QCoro::Task<bool> RememberedPrinter::forget(PreferenceStore &store) const
{
    const QString nameKeyCopy = nameKey;
    const bool idRemoved = co_await store.remove(idKey);
    const bool nameRemoved = co_await store.remove(nameKeyCopy);
    co_return idRemoved &&nameRemoved;
}

} // namespace korvo::printing
