#include "core/network/remote_failures.h"

namespace korvo {

namespace {
namespace remote_failures {

QString ownMessage(const std::optional<QString> &message)
{
    return message && !message->isEmpty() ? *message : QString();
}

} // namespace remote_failures
} // namespace

// The full message is never empty, so the key is only the rule's fallback.
ValidationException::ValidationException(FieldErrors fieldErrors, std::optional<QString> headline)
    : KorvoException(QStringLiteral("unexpected_error"), {},
        QStringLiteral("ValidationException(") + fullMessage(fieldErrors, headline) + u')',
        fullMessage(fieldErrors, headline))
    , m_fieldErrors(std::move(fieldErrors))
    , m_headline(std::move(headline))
{
}

QString ValidationException::fullMessage(
    const FieldErrors &fieldErrors, const std::optional<QString> &headline)
{
    QStringList lines;
    if (headline && !headline->isEmpty())
        lines << *headline;
    for (const auto &[path, messages] : fieldErrors) {
        for (const QString &message : messages)
            lines << (path.isEmpty() ? QString(QStringLiteral("• ") + message)
                                     : QString(QStringLiteral("• ") + path + QStringLiteral(": ") + message));
    }
    return lines.isEmpty() ? QStringLiteral("Validation error") : lines.join(u'\n');
}

ServerMessagedException::ServerMessagedException(
    const QString &name, QString key, std::optional<QString> message, Shown shown)
    : KorvoException(std::move(key), {},
        message && !message->isEmpty() ? QString(name + QStringLiteral(": ") + *message) : name,
        shown == Shown::serverMessage ? remote_failures::ownMessage(message) : QString())
    , m_message(std::move(message))
{
}

} // namespace korvo
