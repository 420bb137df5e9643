#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo {

// One phone paired as a scanner. The desktop keeps only the digest of its token.
struct PairedDevice {
    QString id;
    QString name;
    QString model;
    QString platform; // "ios", "android" or what the phone sent
    QString tokenHash; // lower-case hex SHA-256 of the device token
    QDateTime pairedAt;
    std::optional<QDateTime> lastConnectedAt;
    std::optional<QDateTime> lastBarcodeAt;
    qint64 scanCount = 0;

    struct Changes {
        std::optional<QDateTime> lastConnectedAt;
        std::optional<QDateTime> lastBarcodeAt;
        std::optional<QString> name;
        std::optional<QString> model;
        std::optional<qint64> scanCount;
    };
    // Id, platform, token digest and pairing time never change after pairing.
    PairedDevice copyWith(const Changes &changes) const;

    nlohmann::ordered_json toJson() const;
    // Missing texts read as empty, a missing or unreadable "paired_at" as the epoch, optional
    // dates as absent, "scan_count" as the integer part of any number. A key of the wrong JSON
    // type throws (a std::exception).
    static PairedDevice fromJson(const nlohmann::ordered_json &json);

    bool operator==(const PairedDevice &) const = default;
};

namespace scanner_dates {
// Local time without a zone designator, milliseconds always: "2026-03-01T10:20:30.000".
QString localText(const QDateTime &time);
std::optional<QDateTime> parse(const QString &text);
} // namespace scanner_dates

} // namespace korvo
