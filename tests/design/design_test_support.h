#pragma once

#include "core/theme/appearance.h"
#include "core/theme/font_scale.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>
#include <ostream>

namespace korvo::test {

// One look of a screenshot test: light or dark, either direction, and the file it is saved as.
struct LookCase {
    bool dark;
    Qt::LayoutDirection direction;
    const char *file;
};

// Printed by its file name: the default byte dump reads the padding, which memory checkers flag.
inline void PrintTo(const LookCase &c, std::ostream *out)
{
    *out << c.file;
}

inline void waitMs(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Runs the event loop until the condition holds or the time is up (a loaded machine may need
// far longer than the work itself); returns whether it held.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void hover(QWidget *widget, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

// A click delivered to the child under a point of a composed widget, as a real click would be.
inline void clickAt(QWidget *top, const QPoint &point)
{
    QWidget *target = top->childAt(point);
    if (!target) {
        target = top;
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, point));
}

} // namespace korvo::test
