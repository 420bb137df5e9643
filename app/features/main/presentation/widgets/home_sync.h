#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "design/foundation/korvo_icons.h"
#include "features/main/data/services/sync_activity_delay.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace korvo {
class KorvoLabel;
class KorvoProgress;
namespace db {
class AppDatabase;
}
namespace sync {
class SyncModeStore;
class SyncStateNotifier;
} // namespace sync
} // namespace korvo

namespace korvo::main {

// A thin ring filled to a fraction with an icon in its middle; moves to a new fraction in 350 ms.
class SyncProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit SyncProgressRing(QWidget *parent = nullptr);
    void setFraction(double fraction);
    double target() const { return m_target; }
    void setIcon(KorvoIcon icon);
    KorvoIcon icon() const { return m_icon; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_move;
    double m_value = 0;
    double m_target = 0;
    KorvoIcon m_icon = KorvoIcon::arrowUp;
    QColor m_color = Qt::white;
};

// What the home's sync indicators read; `fromRegistry` takes the registry's.
struct HomeSyncInputs {
    sync::SyncModeStore *mode = nullptr;
    sync::SyncStateNotifier *status = nullptr;
    sync::SyncActivityNotifier *activity = nullptr;
    db::AppDatabase *database = nullptr;
    // The sync status screen; default: the route "/sync-status".
    std::function<void()> openSyncStatus;
    int showDelayMs = SyncActivityDelay::kShowDelayMs;
    int holdMs = SyncActivityDelay::kHoldMs;

    static HomeSyncInputs fromRegistry();
};

// The phone dashboard's sync button: uploading, downloading, idle or offline at a glance, the
// running step as a ring, a red dot while queued changes failed. Absent for an offline-only
// company.
class HomeSyncButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { cloudOff, syncing, idle, ring };

    explicit HomeSyncButton(QWidget *parent = nullptr);
    explicit HomeSyncButton(HomeSyncInputs inputs, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    bool hasFailures() const { return m_failed > 0; }
    bool isSpinning() const;
    double spinAngle() const { return m_angle; }
    SyncProgressRing *ring() const { return m_ring; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    HomeSyncInputs m_in;
    SyncActivityDelay *m_delay = nullptr;
    QVariantAnimation *m_spin = nullptr;
    SyncProgressRing *m_ring = nullptr;
    std::shared_ptr<QObject> m_counts;
    int m_failed = 0;
    double m_angle = 0;
    Glyph m_glyph = Glyph::idle;
};

// The strip under the phone dashboard's header while a sync step runs: phase, subject, progress.
class HomeSyncStrip : public QWidget {
    Q_OBJECT
public:
    explicit HomeSyncStrip(QWidget *parent = nullptr);
    explicit HomeSyncStrip(HomeSyncInputs inputs, QWidget *parent = nullptr);

    bool isStripShown() const { return m_card && m_card->isVisible(); }
    QString progressText() const;

private:
    void refresh();

    HomeSyncInputs m_in;
    SyncActivityDelay *m_delay = nullptr;
    QAbstractButton *m_card = nullptr;
    KorvoLabel *m_phase = nullptr;
    KorvoLabel *m_subject = nullptr;
    KorvoLabel *m_progress = nullptr;
    KorvoProgress *m_bar = nullptr;
};

} // namespace korvo::main
