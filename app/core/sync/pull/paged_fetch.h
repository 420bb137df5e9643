#pragma once

#include "core/sync/pull/pull_watermarks.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class ApiClient;
} // namespace korvo

namespace korvo::sync {

class PullOutcome;

// Reads a list of the API page by page ("page", "per_page", "sync" = 2 and, with a watermark,
// "updated_after"). Never throws: it gives the whole list, or none after logging why and
// reporting the reason on the pull's outcome. Nothing of a list read part-way is given.
class PagedFetch {
public:
    using Json = nlohmann::ordered_json;
    using Items = std::vector<Json>;

    static constexpr int kDefaultPageSize = 200;

    struct Options {
        int pageSize = kDefaultPageSize;
        // Note the next watermark of the path from page 1's date.
        bool recordMark = true;
        std::optional<QDateTime> updatedAfter;
    };

    // `logPrefix` names the service ("MasterDataSyncService: "); `clock` gives the device's time.
    PagedFetch(
        ApiClient &client, PullWatermarks &marks, QString logPrefix, std::function<QDateTime()> clock = {});

    QCoro::Task<std::optional<Items>> fetchAll(QString path, Options options, PullOutcome *outcome);

    // The item objects of a reply body ("data" as a list, or "data"."data"), or none when the
    // body has neither shape.
    static std::optional<Items> extractItems(const Json &body);
    // "data"."last_page" when it is a number (its whole part).
    static std::optional<qint64> lastPageOf(const Json &body);

private:
    QCoro::Task<std::optional<Items>> pages(
        const QString &path, const Options &options, PullOutcome *outcome);
    QDateTime now() const;

    ApiClient &m_client;
    PullWatermarks &m_marks;
    QString m_prefix;
    std::function<QDateTime()> m_clock;
};

} // namespace korvo::sync
