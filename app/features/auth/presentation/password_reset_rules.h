#pragma once

#include <QString>
#include <optional>

// The password-reset forms' rules; each gives the error's translation key, or none.
namespace korvo::password_reset_rules {

inline std::optional<QString> identifierError(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("pwreset_identifier_required");
    }
    return std::nullopt;
}

// Neither text is trimmed; the minimum counts the characters as typed.
inline std::optional<QString> passwordError(const QString &password)
{
    if (password.isEmpty()) {
        return QStringLiteral("password_required");
    }
    if (password.size() < 8) {
        return QStringLiteral("pwreset_password_min");
    }
    return std::nullopt;
}

inline std::optional<QString> confirmationError(const QString &confirmation, const QString &password)
{
    if (confirmation.isEmpty()) {
        return QStringLiteral("confirm_password_required");
    }
    if (confirmation != password) {
        return QStringLiteral("pwreset_password_mismatch");
    }
    return std::nullopt;
}

} // namespace korvo::password_reset_rules
