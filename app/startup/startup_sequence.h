#pragma once

#include "core/errors/korvo_exception.h"
#include "startup/startup_steps.h"

#include <QObject>
#include <QString>
#include <exception>

namespace korvo::startup {

// Runs the start-up body inside one guard. Steps up to the home shortcuts are not guarded one
// by one: the first failure among the awaited or synchronous ones ends the body, is logged
// as "Uncaught error: " and the error page is shown in place of the view. Later steps are
// guarded on their own and log their failure. Everything runs on the caller's event loop; the
// sequence must live until its work is done (the program keeps it to the end).
class StartupSequence : public QObject {
    Q_OBJECT
public:
    explicit StartupSequence(StartupSteps steps, QObject *parent = nullptr);

    // Completes when the body has ended: the view runs, or the error page is shown. Work that
    // the body started or scheduled goes on afterwards.
    QCoro::Task<void> run();

    // The body ended before the application view ran.
    bool endedEarly() const { return m_endedEarly; }

private:
    QCoro::Task<void> body();
    QCoro::Task<void> backgroundWork();
    QCoro::Task<void> notifications();
    QCoro::Task<void> zoneGuarded(AsyncStep step);
    // Runs `step` once control returns to the event loop; a non-empty prefix logs its failure.
    void schedule(const AsyncStep &step, const QString &failurePrefix);
    // Starts `step` without waiting for it.
    void startGuarded(const AsyncStep &step, const QString &failurePrefix);
    void startUnguarded(const AsyncStep &step);
    void warmUps();
    QCoro::Task<void> yieldToEventLoop();
    void uncaught(const std::exception_ptr &error);

    StartupSteps m_steps;
    bool m_endedEarly = false;
};

} // namespace korvo::startup
