#include "core/localisation/regional_locale_sync.h"

#include "core/localisation/app_locales.h"
#include "core/settings/preference_store.h"

namespace korvo {

RegionalLocaleSync::RegionalLocaleSync(
    const CountrySource &source, CurrentLocale &locale, PreferenceStore *store, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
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
    m_locale.setCountry(country);
    const AppLocale resolved = m_locale.resolve(m_locale.locale().language);
    if (!(resolved == m_locale.locale()))
        m_locale.switchTo(resolved);
}

} // namespace korvo
