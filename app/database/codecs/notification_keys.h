#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace korvo::db::notification_keys {

// `notifications.dedupe_key` of the local alerts: one row per key.

// The daily digest of all customer debts.
QString debtSummary();
// One customer's debt.
QString debtCustomer(qint64 customerId);
// A product the low-stock check reports; `out` when its quantity is 0 or below.
QString lowStock(qint64 productId, bool out);

// How close a stock layer is to its expiry date.
enum class ExpiryStage { soon, urgent, expired };
// More than 3 days before the expiry date: soon; 0 to 3 days: urgent; after it: expired.
ExpiryStage expiryStage(const QDate &today, const QDate &expiryDate);
// A stock cost layer the expiry check reports.
QString expiringSoon(const QString &costLayerId, ExpiryStage stage);

// Older versions kept one row per day, with ":" and a YYYY-MM-DD date after the key. The bare
// key of such a key; no value for a key without that ending.
std::optional<QString> undatedKey(const QString &key);

} // namespace korvo::db::notification_keys
