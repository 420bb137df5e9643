#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class AuthLocalStorageService;
class AuthService;

// The platform's push messaging: the device's current token and its refreshed tokens.
class PushTokenPlatform {
public:
    virtual ~PushTokenPlatform();
    // May throw where the platform has no push messaging.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // Calls `onToken` with every new token for as long as the process runs.
    virtual void onRefresh(std::function<void(QString)> onToken) = 0;
};

// Desktop systems have no push messaging: no token, no refreshes.
class NoPushTokenPlatform : public PushTokenPlatform {
public:
    QCoro::Task<std::optional<QString>> read() override;
    void onRefresh(std::function<void(QString)>) override { }
};

// Reads the push token for the sign-in and uploads each refreshed token while a session exists.
class FcmTokenService {
public:
    FcmTokenService(
        AuthService &auth, AuthLocalStorageService &storage, std::shared_ptr<PushTokenPlatform> platform);

    // None when the platform gives none or fails (logged).
    QCoro::Task<std::optional<QString>> getToken();
    // Subscribes once; a refresh while signed out is dropped.
    void listenForRefresh();

private:
    AuthService &m_auth;
    AuthLocalStorageService &m_storage;
    std::shared_ptr<PushTokenPlatform> m_platform;
    bool m_listening = false;
};

} // namespace korvo
