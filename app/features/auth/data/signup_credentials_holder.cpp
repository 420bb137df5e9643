#include "features/auth/data/signup_credentials_holder.h"

namespace korvo {

void SignupCredentialsHolder::hold(QString password, qint64 userId, QString loginName)
{
    clear();
    m_held = Held { std::move(password), userId, std::move(loginName) };
}

std::optional<SignupCredentialsHolder::Credentials> SignupCredentialsHolder::take(qint64 userId)
{
    std::optional<Held> held = std::move(m_held);
    clear();
    if (!held || held->userId != userId) {
        return std::nullopt;
    }
    return Credentials { std::move(held->loginName), std::move(held->password) };
}

void SignupCredentialsHolder::clear()
{
    if (m_held) {
        // The password leaves memory, not only the slot.
        m_held->password.fill(QLatin1Char('\0'));
    }
    m_held.reset();
}

} // namespace korvo
