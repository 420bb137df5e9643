#pragma once

#include "features/auth/data/auth_models.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace korvo {

class ApiClient;

// The REST calls of the account session. None throws: a failure comes back as a reply whose
// success is false and whose message a person can read (the server's words, the explanation of
// a blocked connection, else "connection_error"). Log lines name the failure's class, never a
// request body, so passwords and tokens stay out of them.
class AuthService {
public:
    explicit AuthService(ApiClient &client);
    virtual ~AuthService();

    virtual QCoro::Task<AuthResponseModel> login(LoginRequestModel request);
    // {"forget_device": true} when asked; no body at all otherwise.
    virtual QCoro::Task<PasswordResponseModel> logout(bool forgetDevice);
    virtual QCoro::Task<RegisterResponseModel> registerAccount(RegisterRequestModel request);
    virtual QCoro::Task<PasswordResponseModel> changePassword(ChangePasswordRequestModel request);
    // True only for an answer with status 200.
    virtual QCoro::Task<bool> updateFcmToken(QString token);

    // The message for a call that brought no answer: the blocked connection explained, else
    // "connection_error".
    static QString connectionMessage(const std::exception_ptr &failure);

private:
    ApiClient &m_client;
};

} // namespace korvo
