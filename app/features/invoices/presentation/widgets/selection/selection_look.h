#pragma once

#include "core/theme/korvo_text.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QTimer;

namespace korvo {

// The picker's colours by role, read from the theme of the widget that paints.
struct SelectionColors {
    QColor surface, surfaceVariant, border, divider, secondaryText, mutedText, faintText, accent, accentTint;
    bool dark = false;

    static SelectionColors of(const QWidget *widget);
};

// The picker's text styles: a size, a weight and a colour over the plain style.
KorvoTextStyle selectionTextStyle(double size, int weight, const QColor &color, double lineHeight = 1.2);

// One line of text. Where room runs short it shrinks (codes, prices) or is elided (labels).
class FitTextLine : public QWidget {
    Q_OBJECT
public:
    // The style is asked at every paint, so theme colours follow a switch.
    FitTextLine(const QString &text, std::function<KorvoTextStyle()> style, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setAlignment(Qt::Alignment alignment);
    void setShrinkToFit(bool shrink) { m_shrink = shrink; }
    // Codes keep their left-to-right order on right-to-left pages; the line still starts at
    // the page's start.
    void setLeftToRightText(bool on) { m_leftToRight = on; }
    bool leftToRightText() const { return m_leftToRight; }
    // Off for rows whose height is reserved in advance: their text keeps its size.
    void setFollowsTextScale(bool follows);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double scale() const;
    QString m_text;
    std::function<KorvoTextStyle()> m_style;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_shrink = true;
    bool m_scaled = true;
    bool m_leftToRight = false;
};

// Enter and Return press the button as Space does, so the till's keyboard reaches every card
// and control.
void clickOnEnter(QAbstractButton *button);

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

// One animation's claim on a clock's ticks, taken and given back once however often it is set.
class ClockHold {
public:
    explicit ClockHold(AnimationClock *clock)
        : m_clock(clock)
    {
    }
    ~ClockHold() { set(false); }
    ClockHold(const ClockHold &) = delete;
    ClockHold &operator=(const ClockHold &) = delete;
    void set(bool on);

private:
    QPointer<AnimationClock> m_clock;
    bool m_on = false;
};

} // namespace korvo
