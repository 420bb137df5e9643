#pragma once

#include "api_types.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::server {

// Failures the tests ask for: an answer with a chosen status instead of handling the request,
// a slow answer, or a connection dropped before handling or after the write was committed (so
// the client cannot know it succeeded). Qt's HTTP client resends a request by itself when a
// connection closes without an answer (up to twice), so a drop that such a client should see
// needs a count of 3 or more, or no count.
struct FaultRule {
    enum class Kind { Status, Delay, DropBefore, DropAfterCommit };
    Kind kind = Kind::Status;
    QString path; // relative to "/api/v1"; empty = every path; a trailing "*" matches a prefix
    QByteArray method; // empty = every method
    int count = -1; // how many matching requests it hits; -1 = until cleared
    int status = 503;
    int delayMs = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // added to a Status answer, e.g. "Retry-After"

    // The control endpoint's JSON form: {"fault": "status"|"delay"|"drop"|"drop_after_commit",
    // "path", "method", "count", "status", "delay_ms", "headers": {name: value}}.
    static std::optional<FaultRule> fromJson(const Json &json, QString *error);
};

class FaultInjector {
public:
    void add(FaultRule rule);
    void clear();
    // The first rule that matches, counted down; none when no rule applies.
    std::optional<FaultRule> take(const QByteArray &method, const QString &path);
    int size() const { return int(m_rules.size()); }

private:
    std::vector<FaultRule> m_rules;
};

} // namespace korvo::server
