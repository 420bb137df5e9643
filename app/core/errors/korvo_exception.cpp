#include "core/errors/korvo_exception.h"

#include <utility>

namespace korvo {

KorvoException::KorvoException(QString key, QStringList args, QString text, QString ownMessage)
    : m_key(std::move(key))
    , m_args(std::move(args))
    , m_ownMessage(std::move(ownMessage))
    , m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

QString KorvoException::keyedText(const QString &className, const QString &key, const QStringList &args)
{
    QString text = className + QStringLiteral(": ") + key;
    if (!args.isEmpty()) {
        text += QStringLiteral(" [") + args.join(QStringLiteral(", ")) + u']';
    }
    return text;
}

QString describeFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace korvo
