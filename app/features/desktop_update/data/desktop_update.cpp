#include "features/desktop_update/data/desktop_update.h"

#include <QRegularExpression>
#include <cmath>

namespace korvo {

namespace {
namespace desktop_update_cpp {

using Json = nlohmann::ordered_json;

// An integer as it is, a real cut towards zero, a trimmed decimal text; anything else is none.
std::optional<qint64> manifestInt(const Json &entry, const char *key)
{
    const auto it = entry.find(key);
    if (it == entry.end()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (!std::isfinite(value) || std::abs(value) > 9.0e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(std::trunc(value));
    }
    if (it->is_string()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    return std::nullopt;
}

struct WrongKind { };

// None when absent or null; a value of another kind spoils the entry.
std::optional<QString> manifestText(const Json &entry, const char *key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw WrongKind {};
    }
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QDateTime> isoDate(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(trimmed, Qt::ISODate);
        if (day.isValid()) {
            parsed = day.startOfDay();
        }
    }
    return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

} // namespace desktop_update_cpp
} // namespace

QString toString(DesktopUpdateFailure failure)
{
    switch (failure) {
    case DesktopUpdateFailure::network:
        return QStringLiteral("DesktopUpdateFailure.network");
    case DesktopUpdateFailure::cancelled:
        return QStringLiteral("DesktopUpdateFailure.cancelled");
    case DesktopUpdateFailure::checksum:
        return QStringLiteral("DesktopUpdateFailure.checksum");
    case DesktopUpdateFailure::launch:
        return QStringLiteral("DesktopUpdateFailure.launch");
    }
    return {};
}

DesktopUpdateException::DesktopUpdateException(DesktopUpdateFailure failure)
    : m_failure(failure)
    , m_text(toString().toStdString())
{
}

QString DesktopUpdateException::toString() const
{
    return QStringLiteral("DesktopUpdateException(") + korvo::toString(m_failure) + QLatin1Char(')');
}

bool DesktopUpdate::canInstallAutomatically() const
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return checksum && digest.match(*checksum).hasMatch();
}

std::optional<QString> DesktopUpdate::sizeLabel() const
{
    if (!sizeBytes || *sizeBytes <= 0) {
        return std::nullopt;
    }
    const double mebibytes = static_cast<double>(*sizeBytes) / 1024.0 / 1024.0;
    if (mebibytes >= 1024.0) {
        return QString::number(mebibytes / 1024.0, 'f', 2) + QStringLiteral(" GB");
    }
    return QString::number(mebibytes, 'f', 1) + QStringLiteral(" MB");
}

DesktopUpdateUrgency DesktopUpdate::urgencyOf(const nlohmann::ordered_json &entry, qint64 runningBuild,
    const QDateTime &now, const std::optional<QDateTime> &releasedAt)
{
    using namespace desktop_update_cpp;
    const auto mandatory = entry.find("is_mandatory");
    const bool flagged = mandatory != entry.end() && mandatory->is_boolean() && mandatory->get<bool>();
    const auto minSupported = manifestInt(entry, "min_supported_build");
    if (flagged || (minSupported && runningBuild < *minSupported)) {
        return DesktopUpdateUrgency::mandatory;
    }
    if (!releasedAt) {
        return DesktopUpdateUrgency::optional;
    }
    const qint64 wholeDays = releasedAt->msecsTo(now) / 86'400'000;
    return wholeDays < 14 ? DesktopUpdateUrgency::optional : DesktopUpdateUrgency::insistent;
}

std::optional<DesktopUpdate> DesktopUpdate::fromManifestEntry(
    const nlohmann::ordered_json &entry, qint64 runningBuild, const QDateTime &now)
{
    using namespace desktop_update_cpp;
    if (!entry.is_object()) {
        return std::nullopt;
    }
    try {
        const auto build = manifestInt(entry, "build_number");
        const auto url = manifestText(entry, "download_url");
        if (!build || *build <= runningBuild || !url || url->isEmpty()) {
            return std::nullopt;
        }
        const auto releasedAt = isoDate(manifestText(entry, "released_at"));
        DesktopUpdate update;
        update.version = manifestText(entry, "version").value_or(QString());
        update.buildNumber = *build;
        update.downloadUrl = *url;
        update.urgency = urgencyOf(entry, runningBuild, now, releasedAt);
        if (const auto checksum = manifestText(entry, "checksum")) {
            update.checksum = checksum->toLower();
        }
        update.sizeBytes = manifestInt(entry, "size");
        update.notes = manifestText(entry, "notes");
        return update;
    } catch (const WrongKind &) {
        return std::nullopt;
    }
}

} // namespace korvo
