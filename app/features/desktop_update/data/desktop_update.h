#pragma once

#include <QDateTime>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace korvo {

enum class DesktopUpdateUrgency { optional, insistent, mandatory };

enum class DesktopUpdateFailure { network, cancelled, checksum, launch };

QString toString(DesktopUpdateFailure failure);

// The one failure type of the download and the installer start; anything else is a bug.
class DesktopUpdateException : public std::exception {
public:
    explicit DesktopUpdateException(DesktopUpdateFailure failure);
    DesktopUpdateFailure failure() const { return m_failure; }
    // "DesktopUpdateException(DesktopUpdateFailure.checksum)"
    QString toString() const;
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    DesktopUpdateFailure m_failure;
    std::string m_text;
};

// One release offered to this installation, read from the manifest's Windows entry.
struct DesktopUpdate {
    QString version;
    qint64 buildNumber = 0;
    QString downloadUrl;
    DesktopUpdateUrgency urgency = DesktopUpdateUrgency::optional;
    std::optional<QString> checksum;
    std::optional<qint64> sizeBytes;
    std::optional<QString> notes;

    // Only a published 64-digit SHA-256 lets the program fetch and start the installer itself.
    bool canInstallAutomatically() const;
    // "50.0 MB", "1.00 GB"; none without a positive size.
    std::optional<QString> sizeLabel() const;

    // None unless the entry names a newer build and an address. A text member of another JSON
    // kind makes the whole entry unusable rather than half-read.
    static std::optional<DesktopUpdate> fromManifestEntry(
        const nlohmann::ordered_json &entry, qint64 runningBuild, const QDateTime &now);
    static DesktopUpdateUrgency urgencyOf(const nlohmann::ordered_json &entry, qint64 runningBuild,
        const QDateTime &now, const std::optional<QDateTime> &releasedAt);

    bool operator==(const DesktopUpdate &) const = default;
};

} // namespace korvo
