#pragma once

#include "core/errors/korvo_exception.h"

namespace korvo {

// A service's refusal of an operation: `message` is already translated for the user and is
// shown as it stands.
class UserFacingException : public KorvoException {
public:
    explicit UserFacingException(const QString &message)
        : KorvoException(QStringLiteral("UserFacingException: ") + message)
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace korvo
