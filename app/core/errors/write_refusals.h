#pragma once

#include "core/errors/korvo_exception.h"

namespace korvo {

// A write refused because the device is offline while the company works online only. The
// write guard raises it inside the enqueueing transaction, on the database thread.
class OfflineWriteBlockedException : public KorvoException {
public:
    OfflineWriteBlockedException()
        : KorvoException(QStringLiteral("online_only_requires_internet"), {},
            QStringLiteral("OfflineWriteBlockedException"))
    {
    }
};

// A write the server refused or that could not be sent; `message` (the server's or the push
// queue's) is shown as it stands, "unexpected_error" when there is none.
class OnlineWriteFailedException : public KorvoException {
public:
    explicit OnlineWriteFailedException(const QString &message)
        : KorvoException(QStringLiteral("unexpected_error"), {},
            QStringLiteral("OnlineWriteFailedException: ") + message, message)
    {
    }
    const QString &message() const { return ownMessage(); }
};

// The answer was lost: the server may have applied the write, so its outbox row is kept.
class OnlineWriteUnconfirmedException : public OnlineWriteFailedException {
public:
    using OnlineWriteFailedException::OnlineWriteFailedException;
};

} // namespace korvo
