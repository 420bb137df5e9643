#include "core/party/party_details_format.h"

#include "core/localisation/translator.h"

#include <QLocale>
#include <QStringList>

namespace korvo {

namespace {
namespace party_details_format_cpp {

QString withCount(const QString &key, qint64 count)
{
    return l10n::text(key, { QString::number(count) });
}

} // namespace party_details_format_cpp
} // namespace

QString PartyDetailsFormat::since(const QDateTime &date, const QDateTime &now)
{
    using party_details_format_cpp::withCount;
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days < 1) {
        return l10n::text(QStringLiteral("today"));
    }
    if (days == 1) {
        return l10n::text(QStringLiteral("yesterday"));
    }
    if (days < 7) {
        return withCount(QStringLiteral("days_ago"), days);
    }
    if (days < 30) {
        return withCount(QStringLiteral("weeks_ago"), days / 7);
    }
    if (days < 365) {
        return withCount(QStringLiteral("months_ago"), days / 30);
    }
    return withCount(QStringLiteral("years_ago"), days / 365);
}

std::optional<QString> PartyDetailsFormat::joined(
    const std::optional<QDateTime> &createdAt, const QDateTime &now)
{
    if (!createdAt || !createdAt->isValid()) {
        return std::nullopt;
    }
    return l10n::text(QStringLiteral("customer_details_joined"), { since(*createdAt, now) });
}

std::optional<QString> PartyDetailsFormat::headerSubtitle(
    const std::optional<QDateTime> &createdAt, std::optional<bool> active, const QDateTime &now)
{
    QStringList parts;
    if (!active.value_or(true)) {
        parts.append(l10n::text(QStringLiteral("inactive")));
    }
    if (const std::optional<QString> joinedText = joined(createdAt, now)) {
        parts.append(*joinedText);
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral(" · "));
}

QString PartyDetailsFormat::moment(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid()) {
        return {};
    }
    const QDateTime local = date->toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString clock = QLocale::c().toString(local.time(), QStringLiteral("HH:mm"));
    if (local.date() == today) {
        return l10n::text(QStringLiteral("today")) + u' ' + clock;
    }
    if (local.date() == today.addDays(-1)) {
        return l10n::text(QStringLiteral("yesterday")) + u' ' + clock;
    }
    return QLocale::c().toString(local.date(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace korvo
