#pragma once

#include "features/auth/presentation/login_flow.h"

#include <memory>

namespace korvo {

class AuthCubit;
struct AuthState;

// The sign-in page's view of the session's state holder.
class AuthCubitLoginFlow : public LoginFlow {
    Q_OBJECT
public:
    explicit AuthCubitLoginFlow(std::shared_ptr<AuthCubit> cubit, QObject *parent = nullptr);
    ~AuthCubitLoginFlow() override;
    void login(const QString &username, const QString &password) override;
    void confirmWipeAndLogin() override;
    void cancelPendingLogin() override;
    void close() override;
    AuthCubit &cubit() const { return *m_cubit; }
    static State stateOf(const AuthState &state);

private:
    std::shared_ptr<AuthCubit> m_cubit;
};

} // namespace korvo
