#pragma once

#include <QString>
#include <chrono>
#include <vector>

namespace korvo::sync {

// Which service pulls a list.
enum class PullServiceKind { masterData, transactional };

// What a pull stores as its watermark.
enum class WatermarkRule {
    // The fetch's mark, moved back by the pull guard for rows it kept.
    guard,
    // As guard, then moved back by the balance holds.
    guardAndHolds,
    // The fetch's mark as it is.
    mark,
    // The server's clock now (lists without a fetch of their own).
    serverClockNow,
};

// What the fetch asks for.
enum class SinceRule {
    // Rows changed since the stored watermark.
    watermark,
    // The whole list every time.
    never,
    // The whole list with its deletions every time.
    rewound,
};

// One row of the key table: a pulled list, in the order the runner registers it.
struct PullKeySpec {
    QString key;
    // REST path of the list; empty for a list without a fetch of its own.
    QString path;
    std::chrono::seconds maxAge;
    // Outbox entity type of the pull guard; empty when no guard is loaded.
    QString guard;
    WatermarkRule watermark = WatermarkRule::guard;
    // The word of the "synced <N> <label>" line.
    QString label;
    int pageSize = 200;
    SinceRule since = SinceRule::watermark;
    PullServiceKind service = PullServiceKind::masterData;
};

// Every list of the two core pull services, master data first.
const std::vector<PullKeySpec> &pullKeyTable();
// None for a key outside the table.
const PullKeySpec *pullKeySpec(const QString &key);

} // namespace korvo::sync
