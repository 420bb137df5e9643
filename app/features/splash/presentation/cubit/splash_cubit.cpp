#include "features/splash/presentation/cubit/splash_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

namespace {
namespace splash_cubit_cpp {

} // namespace splash_cubit_cpp
} // namespace

const QString SplashCubit::kSeedDone = QStringLiteral("seed_done");
const QString SplashCubit::kCountry = QStringLiteral("country");
const QString SplashCubit::kOnboardingCompleted = QStringLiteral("onboarding_completed");

SplashCubit::SplashCubit(SplashInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
}

SplashCubit::~SplashCubit() = default;

void SplashCubit::emitState(SplashState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<bool> SplashCubit::initApp()
{
    if (m_in.store->getBool(kSeedDone) == true) {
        co_return true;
    }
    QPointer<SplashCubit> self(this);
    try {
        if (m_in.seedDatabase) {
            auto seeded = m_in.seedDatabase();
            co_await std::move(seeded);
        }
    } catch (...) {
        // "seed_done" stays unset: the next start tries again.
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << QStringLiteral("Uncaught error: ") + describeFailure(error);
        if (self) {
            self->emitState({ SplashState::Phase::Failed, {}, ApiErrorHandler::getReadableMessage(error) });
        }
        co_return false;
    }
    if (!self) {
        co_return false;
    }
    auto stored = m_in.store->write(kSeedDone, true);
    co_await std::move(stored);
    co_return true;
}

QCoro::Task<void> SplashCubit::guessCountry()
{
    const std::optional<QString> stored = m_in.store->getString(kCountry);
    if ((stored && !stored->isEmpty()) || !m_in.lookUpCountry) {
        co_return;
    }
    QPointer<SplashCubit> self(this);
    try {
        auto lookup = m_in.lookUpCountry();
        const std::optional<QString> country = co_await std::move(lookup);
        if (!country || !self) {
            co_return;
        }
        auto written = m_in.store->write(kCountry, *country);
        qDebug().noquote() << QStringLiteral("Country: ") + *country;
        co_await std::move(written);
    } catch (...) {
        // The next start asks again: "country" is still missing.
    }
}

QCoro::Task<QString> SplashCubit::startRoute()
{
    const QString kMain = QStringLiteral("/main");
    if (!m_in.launchKioskOnStart) {
        co_return kMain;
    }
    try {
        auto kiosk = m_in.launchKioskOnStart();
        const bool launch = co_await std::move(kiosk);
        co_return launch ? QStringLiteral("/price-checker") : kMain;
    } catch (...) {
        co_return kMain;
    }
}

QCoro::Task<void> SplashCubit::checkCompanySettingsAndNavigate()
{
    if (m_started) {
        co_return;
    }
    m_started = true;
    QPointer<SplashCubit> self(this);
    // Its own reference: a pause may still run when the state holder goes.
    const std::shared_ptr<Delay> pauses = m_in.delay;
    Delay &delay = *pauses;
    const auto stillShown = [&self] { return self && !self->m_closed; };

    auto seeding = initApp();
    if (!co_await std::move(seeding) || !stillShown()) {
        co_return;
    }
    auto country = guessCountry();
    co_await std::move(country);
    if (!stillShown()) {
        co_return;
    }
    emitState({ SplashState::Phase::Waiting, {}, {} });

    if (m_in.store->getBool(kOnboardingCompleted) != true) {
        auto pause = delay.wait(std::chrono::seconds(2));
        co_await std::move(pause);
        if (stillShown()) {
            emitState({ SplashState::Phase::Done, QStringLiteral("/onboarding"), {} });
        }
        co_return;
    }

    bool signedIn = false;
    try {
        if (m_in.checkSignedIn) {
            auto check = m_in.checkSignedIn();
            signedIn = co_await std::move(check);
        }
    } catch (...) {
        signedIn = false;
    }
    if (!stillShown()) {
        co_return;
    }
    auto first = delay.wait(std::chrono::seconds(1));
    co_await std::move(first);
    const bool noted = signedIn;
    auto second = delay.wait(std::chrono::seconds(1));
    co_await std::move(second);
    if (!stillShown()) {
        co_return;
    }
    if (!noted) {
        emitState({ SplashState::Phase::Done, QStringLiteral("/login"), {} });
        co_return;
    }
    if (m_in.refreshCompany) {
        try {
            auto refresh = m_in.refreshCompany();
            co_await std::move(refresh);
        } catch (...) {
            // The stored sync mode, currency and country stay.
        }
    }
    if (!stillShown()) {
        co_return;
    }
    auto route = startRoute();
    const QString destination = co_await std::move(route);
    if (stillShown()) {
        emitState({ SplashState::Phase::Done, destination, {} });
    }
}

} // namespace korvo
