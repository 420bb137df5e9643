#include "core/network/remote_failures.h"

namespace korvo {

ValidationException::ValidationException(FieldErrors fieldErrors, std::optional<QString> headline)
    : KorvoException(QStringLiteral("ValidationException(") + fullMessage(fieldErrors, headline) + u')')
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

ServerMessagedException::ServerMessagedException(const QString &name, std::optional<QString> message)
    : KorvoException(message && !message->isEmpty() ? QString(name + QStringLiteral(": ") + *message) : name)
    , m_message(std::move(message))
{
}

} // namespace korvo
