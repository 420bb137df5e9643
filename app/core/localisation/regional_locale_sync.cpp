#include "core/localisation/regional_locale_sync.h"

#include "core/localisation/app_locales.h"
#include "core/settings/preference_store.h"

namespace korvo {

RegionalLocaleSync::RegionalLocaleSync(const CountrySource &source, PreferenceStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (source)
        m_subscription = source(this, [this](std::optional<QString> country) { onCompanyCountry(country); });
}

std::optional<QString> RegionalLocaleSync::countryOf(
    const std::optional<QString> &companyCountry, const PreferenceStore *store)
{
    if (companyCountry && !companyCountry->isEmpty())
        return companyCountry;
    if (!store)
        return std::nullopt;
    // This device holds a company's data: its own (empty) country wins over an old choice.
    if (store->getInt(QStringLiteral("local_data_company_id")))
        return std::nullopt;
    return store->getString(QStringLiteral("country"));
}

void RegionalLocaleSync::onCompanyCountry(const std::optional<QString> &companyCountry)
{
    const std::optional<QString> country = countryOf(companyCountry, m_store);
    if (m_seen && country == m_last)
        return;
    m_seen = true;
    m_last = country;
    if (country && !country->trimmed().isEmpty())
        apply(*country);
}

void RegionalLocaleSync::apply(const QString &country)
{
    AppLocales::setCountry(country);
    CurrentLocale &current = CurrentLocale::instance();
    const AppLocale resolved = AppLocales::resolve(current.locale().language, current.locale());
    if (!(resolved == current.locale()))
        current.switchTo(resolved);
}

} // namespace korvo
