#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

// The registration form's rules (`RegisterFieldControllers`); each gives the error's translation
// key, or none.
namespace korvo::register_rules {

inline const QRegularExpression &emailPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w\-.]+@([\w\-]+\.)+[\w\-]{2,}$)"));
    return pattern;
}

inline std::optional<QString> required(const QString &text)
{
    return text.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("field_required")) : std::nullopt;
}

inline std::optional<QString> email(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("field_required");
    }
    return emailPattern().match(t).hasMatch() ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("email_invalid"));
}

inline std::optional<QString> optionalEmail(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return emailPattern().match(t).hasMatch() ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("email_invalid"));
}

// No trimming and no other rule.
inline std::optional<QString> password(const QString &text)
{
    if (text.isEmpty()) {
        return QStringLiteral("password_required");
    }
    return text.size() < 8 ? std::optional<QString>(QStringLiteral("password_min_8")) : std::nullopt;
}

inline std::optional<QString> confirmation(const QString &text, const QString &passwordText)
{
    if (text.isEmpty()) {
        return QStringLiteral("confirm_password_required");
    }
    return text != passwordText ? std::optional<QString>(QStringLiteral("passwords_not_match"))
                                : std::nullopt;
}

// White space, hyphens and underscores removed, then upper case.
inline QString normalizedPartnerCode(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s\-_]+)"));
    return QString(text).remove(separators).toUpper();
}

inline std::optional<QString> partnerCode(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{8}$"));
    const QString code = normalizedPartnerCode(text);
    if (code.isEmpty()) {
        return std::nullopt;
    }
    return pattern.match(code).hasMatch() ? std::nullopt
                                          : std::optional<QString>(QStringLiteral("partners.code_format"));
}

// A trimmed optional value, none when empty.
inline std::optional<QString> optional(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace korvo::register_rules
