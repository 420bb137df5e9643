#pragma once

#include "core/errors/korvo_exception.h"

namespace korvo {

// A write refused because the device is offline while the company works online only.
class OfflineWriteBlockedException : public KorvoException {
public:
    OfflineWriteBlockedException()
        : KorvoException(QStringLiteral("OfflineWriteBlockedException"))
    {
    }
};

// A write the server refused or that could not be sent; `message` is shown as it stands.
class OnlineWriteFailedException : public KorvoException {
public:
    explicit OnlineWriteFailedException(const QString &message)
        : KorvoException(QStringLiteral("OnlineWriteFailedException: ") + message)
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The answer was lost: the server may have applied the write, so its outbox row is kept.
class OnlineWriteUnconfirmedException : public OnlineWriteFailedException {
public:
    using OnlineWriteFailedException::OnlineWriteFailedException;
};

} // namespace korvo
