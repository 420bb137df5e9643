#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class PreferenceStore;
namespace db {
class AppDatabase;
}
} // namespace korvo

namespace korvo::whatsapp_number {

// The international digits of a chat link (no "+"): a number written with "+" or "00" keeps
// its own country code; a national one gets the dial code's digits before it, without its
// leading zeros. Empty when the phone holds no digit.
QString whatsAppNumber(const QString &phone, const QString &dialCode);

// The dial code of a country code ("DZ" gives "+213"); the fallback serves only when the first
// code is blank; both blank give "+20"; a code not known gives the empty text.
QString dialCodeFor(const std::optional<QString> &countryCode, const std::optional<QString> &fallback);

// The company's dial code: the country of its settings row, else the "country" setting.
QCoro::Task<QString> companyDialCode(db::AppDatabase &database, const PreferenceStore &settings);

} // namespace korvo::whatsapp_number
