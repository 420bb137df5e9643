#pragma once

#include "core/errors/korvo_exception.h"

#include <utility>

namespace korvo {

// A service's refusal of an operation, named by a translation key and its arguments; the
// sentence is looked up when the refusal is shown.
class UserFacingException : public KorvoException {
public:
    explicit UserFacingException(QString key, QStringList args = {})
        : UserFacingException(QStringLiteral("UserFacingException"), std::move(key), std::move(args))
    {
    }

protected:
    // For kinds of refusal whose text form names their own class.
    UserFacingException(const QString &className, QString key, QStringList args)
        : KorvoException(key, args, keyedText(className, key, args))
    {
    }
    // For kinds whose text form says more than their key.
    struct OwnText {
        QString text;
    };
    UserFacingException(QString key, QStringList args, OwnText text)
        : KorvoException(std::move(key), std::move(args), std::move(text.text))
    {
    }
};

} // namespace korvo
