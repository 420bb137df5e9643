#pragma once

#include "features/customer_display/data/models/customer_display_snapshot.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::connectivity {
class OneShotTimers;
}

namespace korvo {

class CustomerDisplayHost;
class Delay;
class PreferenceStore;

// Whether the till opens the customer display when a sale starts; off until switched on.
class CustomerDisplaySettings {
public:
    static inline const QString kKey = QStringLiteral("customer_display_enabled");

    explicit CustomerDisplaySettings(PreferenceStore &store);
    bool isEnabled() const;
    QCoro::Task<void> setEnabled(bool enabled);

private:
    PreferenceStore &m_store;
};

// Starts the display process: this same program with the display arguments.
class CustomerDisplayLauncher {
public:
    virtual ~CustomerDisplayLauncher();
    virtual QCoro::Task<bool> launch(int port) = 0;
    virtual QCoro::Task<bool> isAvailable() = 0;
    // Ends the process this launcher started, if it still runs.
    virtual void close() = 0;
};

class ProcessDisplayLauncher : public QObject, public CustomerDisplayLauncher {
    Q_OBJECT
public:
    // The running program when no path is given.
    explicit ProcessDisplayLauncher(QString program = {}, QObject *parent = nullptr);
    ~ProcessDisplayLauncher() override;

    static QStringList argumentsFor(int port);

    QCoro::Task<bool> launch(int port) override;
    QCoro::Task<bool> isAvailable() override { co_return true; }
    void close() override;
    bool isRunning() const { return m_process != nullptr; }

private:
    QString m_program;
    QPointer<QProcess> m_process;
};

// The till's side of the customer display: owns the link host and the display process, and
// sends at most one snapshot per 100 ms, always the newest.
class CustomerDisplayService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSendDelay { 100 };
    static constexpr std::chrono::milliseconds kPaidHold { 6000 };
    static constexpr std::chrono::milliseconds kLaunchGrace { 2500 };

    struct Inputs {
        std::shared_ptr<CustomerDisplayHost> host;
        std::shared_ptr<CustomerDisplayLauncher> launcher;
        std::function<bool()> isEnabled;
        std::shared_ptr<connectivity::OneShotTimers> timers;
        // The launch grace.
        std::shared_ptr<Delay> delay;
        int port = 47655;
    };

    explicit CustomerDisplayService(Inputs inputs, QObject *parent = nullptr);
    ~CustomerDisplayService() override;

    // Starts the host and opens the display when the setting is on; never fails.
    QCoro::Task<void> activate();
    void show(const CustomerDisplaySnapshot &snapshot);
    void showPaid(const CustomerDisplaySnapshot &paid, const CustomerDisplaySnapshot &idle);
    // Regardless of the setting: true when a display is connected or was launched.
    QCoro::Task<bool> showNow();
    QCoro::Task<bool> isAvailable();
    QCoro::Task<void> shutdown();

    bool hostRunning() const;

private:
    QCoro::Task<bool> ensureWindow();
    void send();

    Inputs m_in;
    std::optional<CustomerDisplaySnapshot> m_pending;
    std::unique_ptr<QObject> m_sendTimer;
    std::unique_ptr<QObject> m_paidTimer;
};

} // namespace korvo
