#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korvo {

class CurrentLocale;
class PreferenceStore;

// Follows the company's country: Arabic turns into its Algerian variant when the company is in
// Algeria and back to plain Arabic elsewhere. Lives as long as the root view.
class RegionalLocaleSync : public QObject {
    Q_OBJECT
public:
    // Subscribes `onCountry` to the country of the first company settings row (none when there
    // is no row) and returns the subscription; dropping it cancels.
    using CountrySource = std::function<std::shared_ptr<QObject>(
        QObject *context, std::function<void(std::optional<QString>)> onCountry)>;

    // An empty source (no database) watches nothing.
    RegionalLocaleSync(const CountrySource &source, CurrentLocale &locale, PreferenceStore *store = nullptr,
        QObject *parent = nullptr);

    // The country to apply for one value of the company's country: the company's own when set;
    // none on a device that holds a company's data; else the stored "country" setting.
    static std::optional<QString> countryOf(
        const std::optional<QString> &companyCountry, const PreferenceStore *store);

private:
    void onCompanyCountry(const std::optional<QString> &companyCountry);
    void apply(const QString &country);

    CurrentLocale &m_locale;
    PreferenceStore *m_store;
    std::shared_ptr<QObject> m_subscription;
    bool m_seen = false;
    std::optional<QString> m_last;
};

} // namespace korvo
