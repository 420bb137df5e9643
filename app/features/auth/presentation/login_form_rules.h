#pragma once

#include <QString>
#include <optional>

namespace korvo::login {

// The sign-in form's rules, the same on both layouts: the user name is trimmed first, the
// password never is. Each gives the error's translation key, or none.
inline std::optional<QString> usernameError(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return QStringLiteral("username_required");
    }
    if (name.size() < 3) {
        return QStringLiteral("username_too_short");
    }
    return std::nullopt;
}

inline std::optional<QString> passwordError(const QString &text)
{
    if (text.isEmpty()) {
        return QStringLiteral("password_required");
    }
    if (text.size() < 6) {
        return QStringLiteral("password_invalid");
    }
    return std::nullopt;
}

} // namespace korvo::login
