#include "core/links/whatsapp_number.h"

#include "core/barcode/barcode_normalizer.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/people/company_settings_dao.h"

#include <QHash>

namespace korvo::whatsapp_number {

namespace {
namespace whatsapp_number_cpp {

QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        }
    }
    return out;
}

const QHash<QString, QString> &dialCodes()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("EG"), QStringLiteral("+20") },
        { QStringLiteral("DZ"), QStringLiteral("+213") },
        { QStringLiteral("SA"), QStringLiteral("+966") },
        { QStringLiteral("AE"), QStringLiteral("+971") },
        { QStringLiteral("MA"), QStringLiteral("+212") },
        { QStringLiteral("TN"), QStringLiteral("+216") },
        { QStringLiteral("LY"), QStringLiteral("+218") },
        { QStringLiteral("SD"), QStringLiteral("+249") },
        { QStringLiteral("SY"), QStringLiteral("+963") },
        { QStringLiteral("MR"), QStringLiteral("+222") },
        { QStringLiteral("DE"), QStringLiteral("+49") },
        { QStringLiteral("BR"), QStringLiteral("+55") },
        { QStringLiteral("JO"), QStringLiteral("+962") },
        { QStringLiteral("LB"), QStringLiteral("+961") },
        { QStringLiteral("IQ"), QStringLiteral("+964") },
        { QStringLiteral("KW"), QStringLiteral("+965") },
        { QStringLiteral("QA"), QStringLiteral("+974") },
        { QStringLiteral("OM"), QStringLiteral("+968") },
        { QStringLiteral("BH"), QStringLiteral("+973") },
        { QStringLiteral("YE"), QStringLiteral("+967") },
        { QStringLiteral("PS"), QStringLiteral("+970") },
        { QStringLiteral("FR"), QStringLiteral("+33") },
        { QStringLiteral("IT"), QStringLiteral("+39") },
        { QStringLiteral("MX"), QStringLiteral("+52") },
        { QStringLiteral("ES"), QStringLiteral("+34") },
        { QStringLiteral("GB"), QStringLiteral("+44") },
        { QStringLiteral("US"), QStringLiteral("+1") },
        { QStringLiteral("CA"), QStringLiteral("+1") },
        { QStringLiteral("TR"), QStringLiteral("+90") },
        { QStringLiteral("RU"), QStringLiteral("+7") },
        { QStringLiteral("CN"), QStringLiteral("+86") },
        { QStringLiteral("JP"), QStringLiteral("+81") },
        { QStringLiteral("KR"), QStringLiteral("+82") },
        { QStringLiteral("IN"), QStringLiteral("+91") },
        { QStringLiteral("AU"), QStringLiteral("+61") },
        { QStringLiteral("ZA"), QStringLiteral("+27") },
    };
    return table;
}

} // namespace whatsapp_number_cpp
} // namespace

QString whatsAppNumber(const QString &phone, const QString &dialCode)
{
    using whatsapp_number_cpp::digitsOf;
    const QString normalized = BarcodeNormalizer::normalize(phone);
    const bool plus = normalized.startsWith(QLatin1Char('+'));
    const bool doubleZero = normalized.startsWith(QStringLiteral("00"));
    const QString digits = digitsOf(normalized);
    if (digits.isEmpty()) {
        return {};
    }
    if (plus) {
        return digits;
    }
    if (doubleZero) {
        return digits.mid(2);
    }
    const QString dial = digitsOf(dialCode);
    if (dial.isEmpty()) {
        return digits;
    }
    qsizetype firstNonZero = 0;
    while (firstNonZero < digits.size() && digits.at(firstNonZero) == QLatin1Char('0')) {
        ++firstNonZero;
    }
    return dial + digits.mid(firstNonZero);
}

QString dialCodeFor(const std::optional<QString> &countryCode, const std::optional<QString> &fallback)
{
    QString code = countryCode.value_or(QString()).trimmed();
    if (code.isEmpty()) {
        code = fallback.value_or(QString()).trimmed();
    }
    if (code.isEmpty()) {
        return QStringLiteral("+20");
    }
    return whatsapp_number_cpp::dialCodes().value(code.toUpper());
}

QCoro::Task<QString> companyDialCode(db::AppDatabase &database, const PreferenceStore &settings)
{
    db::AppDatabase *source = &database;
    auto task = database.run([source](db::Connection &) -> std::optional<QString> {
        const std::vector<db::CompanySetting> rows = source->companySettingsDao().getAll();
        return rows.empty() ? std::nullopt : rows.front().country;
    });
    const std::optional<QString> country = co_await std::move(task);
    co_return dialCodeFor(country, settings.getString(QStringLiteral("country")));
}

} // namespace korvo::whatsapp_number
