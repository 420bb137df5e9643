#pragma once

#include "core/sync/push/sync_state.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace korvo::main {

// What the home's sync indicators show of the running sync step: a step shows only once it has
// lasted `showDelayMs`, and the last one stays `holdMs` after it ended, so short steps never
// flicker on screen.
class SyncActivityDelay : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 600;
    static constexpr int kHoldMs = 900;

    explicit SyncActivityDelay(
        int showDelayMs = kShowDelayMs, int holdMs = kHoldMs, QObject *parent = nullptr);
    // Follows the notifier while both live; its current activity is taken at once.
    void follow(sync::SyncActivityNotifier &notifier);

    // The step the notifier reports now; none when nothing runs.
    void setActivity(const std::optional<sync::SyncActivity> &activity);
    const std::optional<sync::SyncActivity> &shown() const { return m_shown; }

Q_SIGNALS:
    void changed();

private:
    void show(const std::optional<sync::SyncActivity> &activity);

    std::optional<sync::SyncActivity> m_latest;
    std::optional<sync::SyncActivity> m_shown;
    QTimer m_showTimer;
    QTimer m_holdTimer;
};

} // namespace korvo::main
