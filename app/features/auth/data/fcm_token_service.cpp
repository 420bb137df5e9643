#include "features/auth/data/fcm_token_service.h"

#include "core/errors/korvo_exception.h"
#include "core/utils/detached_task.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/auth_service.h"

#include <QDebug>

namespace korvo {

PushTokenPlatform::~PushTokenPlatform() = default;

QCoro::Task<std::optional<QString>> NoPushTokenPlatform::read()
{
    co_return std::nullopt;
}

FcmTokenService::FcmTokenService(
    AuthService &auth, AuthLocalStorageService &storage, std::shared_ptr<PushTokenPlatform> platform)
    : m_auth(auth)
    , m_storage(storage)
    , m_platform(std::move(platform))
{
}

QCoro::Task<std::optional<QString>> FcmTokenService::getToken()
{
    try {
        auto reading = m_platform->read();
        co_return co_await std::move(reading);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("FcmTokenService.getToken error: ")
                + describeFailure(std::current_exception());
        co_return std::nullopt;
    }
}

void FcmTokenService::listenForRefresh()
{
    if (m_listening) {
        return;
    }
    try {
        m_platform->onRefresh([this](QString token) {
            const std::optional<QString> session = m_storage.getToken();
            if (!session || session->isEmpty()) {
                return;
            }
            auto upload = [](AuthService &auth, QString pushToken) -> QCoro::Task<void> {
                auto sending = auth.updateFcmToken(std::move(pushToken));
                co_await std::move(sending);
            };
            startDetached(upload(m_auth, std::move(token)), QStringLiteral("FcmTokenService refresh"));
        });
        m_listening = true;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("FcmTokenService.listenForRefresh error: ")
                + describeFailure(std::current_exception());
    }
}

} // namespace korvo
