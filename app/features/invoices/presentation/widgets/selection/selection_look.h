#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

namespace korvo {

// The picker's colours by role, read from the theme of the widget that paints.
struct SelectionColors {
    QColor surface, surfaceVariant, border, divider, secondaryText, mutedText, faintText, accent, accentTint;
    bool dark = false;

    static SelectionColors of(const QWidget *widget);
};

// Time for the picker's short animations (the cart bump, the fly-to-cart chips). Animations ask
// for ticks while they run; tests drive a manual clock instead of waiting.
class AnimationClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qint64 nowMs() const = 0;
    // Ticks are delivered while at least one holder wants them.
    virtual void acquire() = 0;
    virtual void release() = 0;

Q_SIGNALS:
    void ticked();
};

// Real time, ticking at about 60 frames a second while anything runs.
class FrameAnimationClock : public AnimationClock {
    Q_OBJECT
public:
    explicit FrameAnimationClock(QObject *parent = nullptr);
    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    void acquire() override;
    void release() override;

private:
    QElapsedTimer m_elapsed;
    QTimer *m_timer;
    int m_holders = 0;
};

// Time that moves only when told to; every move ticks.
class ManualAnimationClock : public AnimationClock {
    Q_OBJECT
public:
    using AnimationClock::AnimationClock;
    qint64 nowMs() const override { return m_now; }
    void acquire() override { ++m_holders; }
    void release() override { --m_holders; }
    int holders() const { return m_holders; }
    void advance(qint64 ms)
    {
        m_now += ms;
        Q_EMIT ticked();
    }

private:
    qint64 m_now = 0;
    int m_holders = 0;
};

} // namespace korvo
