#pragma once

#include "core/network/http_types.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace korvo::sync {

// The next watermark of each list path, noted by its fetch from the server's clock and taken
// by the pull once the list is written. Memory only, one per pull service.
class PullWatermarks {
public:
    // How far before the server's clock a watermark is set, so that rows written while the
    // list was read are asked for again.
    static constexpr qint64 kLeadSeconds = 120;

    // `clock`: the device's time (the system clock when empty).
    explicit PullWatermarks(std::function<QDateTime()> clock = {});

    // Removes and answers the path's candidate; without one, the device's time less the lead.
    QDateTime take(const QString &path);
    // The reply's "Date" header (or `fallback` when it has none that reads), less the lead.
    void record(const QString &path, const QDateTime &fallback, const HttpHeaders &headers);
    bool has(const QString &path) const { return m_marks.contains(path); }

    // The fixed form "Tue, 15 Dec 2026 18:41:50 GMT" (surrounding blanks allowed, the day name
    // not checked), as UTC; none for any other text.
    static std::optional<QDateTime> parseHttpDate(const std::optional<QString> &text);

private:
    QDateTime now() const;

    std::function<QDateTime()> m_clock;
    QHash<QString, QDateTime> m_marks;
};

} // namespace korvo::sync
