#include "features/auth/data/pin_code_service.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "core/utils/password_hasher.h"

#include <QDebug>

namespace korvo {

namespace {
namespace pin_code_service_cpp {

// The older stored form: exactly the 64 lower-case hex digits of a SHA-256 digest. Any other
// text (a plain PIN, say) is refused.
bool isOlderForm(const QString &stored)
{
    if (stored.size() != 64) {
        return false;
    }
    for (const QChar c : stored) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

QCoro::Task<void> rewrite(PreferenceStore &store, QString hash)
{
    auto written = store.setString(PinCodeService::kHashKey, hash);
    co_await std::move(written);
}

} // namespace pin_code_service_cpp
} // namespace

const QString PinCodeService::kEnabledKey = QStringLiteral("pin_code_enabled");
const QString PinCodeService::kHashKey = QStringLiteral("pin_code_hash");

PinCodeService::PinCodeService(PreferenceStore &store)
    : m_store(store)
{
}

bool PinCodeService::isValidPin(const QString &pin)
{
    if (pin.size() != 4) {
        return false;
    }
    for (const QChar c : pin) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool PinCodeService::isPinCodeEnabled() const
{
    return m_store.getBool(kEnabledKey).value_or(false);
}

QCoro::Task<bool> PinCodeService::enablePinCode(QString pin)
{
    if (!isValidPin(pin)) {
        co_return false;
    }
    try {
        auto enabled = m_store.setBool(kEnabledKey, true);
        auto hashed = m_store.setString(kHashKey, password_hasher::hashUserPassword(pin));
        const bool first = co_await std::move(enabled);
        const bool second = co_await std::move(hashed);
        co_return first &&second;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PinCodeService: enabling failed — ")
                + describeFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> PinCodeService::changePinCode(QString oldPin, QString newPin)
{
    auto verifying = verifyPinCode(std::move(oldPin));
    if (!co_await std::move(verifying) || !isValidPin(newPin)) {
        co_return false;
    }
    try {
        auto written = m_store.setString(kHashKey, password_hasher::hashUserPassword(newPin));
        co_return co_await std::move(written);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PinCodeService: changing failed — ")
                + describeFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> PinCodeService::verifyPinCode(QString pin)
{
    using namespace pin_code_service_cpp;
    if (!isPinCodeEnabled()) {
        co_return false;
    }
    const std::optional<QString> stored = m_store.getString(kHashKey);
    if (!stored || stored->isEmpty()) {
        co_return false;
    }
    if (!stored->startsWith(QStringLiteral("pbkdf2-sha256$")) && !isOlderForm(*stored)) {
        co_return false;
    }
    const password_hasher::Verification result = password_hasher::verifyUserPassword(pin, *stored);
    if (result.matches && result.legacy) {
        // Answered at once; the current form is written behind it.
        startDetached(rewrite(m_store, password_hasher::hashUserPassword(pin)),
            QStringLiteral("PinCodeService: rewriting the stored PIN"));
    }
    co_return result.matches;
}

QCoro::Task<bool> PinCodeService::disablePinCode()
{
    try {
        auto disabled = m_store.setBool(kEnabledKey, false);
        auto removed = m_store.remove(kHashKey);
        const bool first = co_await std::move(disabled);
        const bool second = co_await std::move(removed);
        co_return first &&second;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PinCodeService: disabling failed — ")
                + describeFailure(std::current_exception());
        co_return false;
    }
}

} // namespace korvo
