#pragma once

#include "features/auth/presentation/login_flow.h"

#include <memory>
#include <optional>

namespace korvo {

class AuthCubit;
struct AuthState;

// The sign-in page's flow over the session's state holder: its calls go to `AuthCubit` and its
// states come back in the page's terms.
class AuthCubitLoginFlow : public LoginFlow {
    Q_OBJECT
public:
    explicit AuthCubitLoginFlow(std::unique_ptr<AuthCubit> cubit, QObject *parent = nullptr);
    ~AuthCubitLoginFlow() override;

    void login(const QString &username, const QString &password) override;
    void confirmWipeAndLogin() override;
    void cancelPendingLogin() override;
    void close() override;

    AuthCubit &cubit() const { return *m_cubit; }
    // The page's form of a session state; none for states the page does not show.
    static std::optional<State> toPageState(const AuthState &state);

private:
    std::unique_ptr<AuthCubit> m_cubit;
};

} // namespace korvo
