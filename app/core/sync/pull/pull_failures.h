#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class PreferenceStore;
} // namespace korvo

namespace korvo::sync {

// Why one pull failed, as its fetch routines learnt it. Each tracked pull has its own; the
// first reason reported stays.
class PullOutcome {
public:
    void fail(const QString &reason)
    {
        if (!m_reason) {
            m_reason = reason;
        }
    }
    const std::optional<QString> &reason() const { return m_reason; }

private:
    std::optional<QString> m_reason;
};

// A pull of one list. It fails by throwing; fetch problems it reports on the outcome instead.
using PullFunction = std::function<QCoro::Task<void>(PullOutcome &)>;

struct PullFailure {
    QString key;
    QString reason;
    QDateTime since;

    bool operator==(const PullFailure &) const = default;
};

// Why each list's last pull failed and since when it keeps failing, for the sync screen. Kept
// in the settings store (when one is registered) under "pull_failures"; a pull that ends
// without a reason clears its list's entry.
class PullFailures {
public:
    static inline const QString kSettingKey = QStringLiteral("pull_failures");

    // Runs the pull with a fresh outcome and records how it ended; a failure of the pull is
    // recorded, then passed on.
    static QCoro::Task<void> track(QString key, PullFunction pull);
    // Outside a tracked pull (no outcome) nothing happens.
    static void fail(PullOutcome *outcome, const QString &reason);
    // In the stored order.
    static std::vector<PullFailure> current();

private:
    static void record(const QString &key, const std::optional<QString> &reason);
    static PreferenceStore *prefs();
};

} // namespace korvo::sync
