#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class Delay;
class PreferenceStore;

// What the splash's flow calls; each is given by the page's wiring (tests give fakes).
struct SplashInputs {
    PreferenceStore *store = nullptr;
    // Prepares the database of a new installation; its failure stops the flow.
    std::function<QCoro::Task<void>()> seedDatabase;
    // The country of the device's address; none when the answer carried nothing usable.
    std::function<QCoro::Task<std::optional<QString>>()> lookUpCountry;
    // Whether a session is stored (an error counts as signed out).
    std::function<QCoro::Task<bool>()> checkSignedIn;
    // Refreshes the company record from the server; its failures are its own.
    std::function<QCoro::Task<void>()> refreshCompany;
    // Whether the price-checker kiosk opens at start; throws when the settings are unreadable.
    std::function<QCoro::Task<bool>()> launchKioskOnStart;
    // The splash's pauses.
    std::shared_ptr<Delay> delay;
};

struct SplashState {
    enum class Phase { Preparing, Waiting, Done, Failed };
    Phase phase = Phase::Preparing;
    // Where to go once `Done`: "/onboarding", "/login", "/main" or "/price-checker".
    QString destination;
    // Why the preparation failed.
    QString failure;
    bool operator==(const SplashState &) const = default;
};

// The splash's flow: prepares a new installation (database seeding, the country), then decides
// where the user goes. The page navigates when the state says `Done`; a closed state holder
// (its page is gone) decides nothing more.
class SplashCubit : public QObject {
    Q_OBJECT
public:
    static const QString kSeedDone; // "seed_done"
    static const QString kCountry; // "country"
    static const QString kOnboardingCompleted; // "onboarding_completed"

    explicit SplashCubit(SplashInputs inputs, QObject *parent = nullptr);
    ~SplashCubit() override;

    const SplashState &state() const { return m_state; }
    // Runs the flow; a second call does nothing.
    QCoro::Task<void> checkCompanySettingsAndNavigate();
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void stateChanged(const korvo::SplashState &state);

private:
    QCoro::Task<bool> initApp();
    QCoro::Task<void> guessCountry();
    QCoro::Task<QString> startRoute();
    void emitState(SplashState state);

    SplashInputs m_in;
    SplashState m_state;
    bool m_started = false;
    bool m_closed = false;
};

} // namespace korvo
