#pragma once

#include <QString>
#include <QStringList>
#include <exception>

namespace korvo {

// Base of the program's named failures. The user is shown `key` translated with `args`; the
// lookup happens where the failure is read (ApiErrorHandler, on the UI thread), never where it
// is thrown, so a refusal raised on the database thread carries no text. A failure that brings
// a sentence from outside the program (a server's own message) carries it as `ownMessage`,
// shown as it stands in place of the key's.
// `text()` and `what()` are the developer's form for logs and stored error notes; they name
// the class and are never shown to the user.
class KorvoException : public std::exception {
public:
    const QString &key() const { return m_key; }
    const QStringList &args() const { return m_args; }
    // Empty when the failure has no sentence of its own.
    const QString &ownMessage() const { return m_ownMessage; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    KorvoException(QString key, QStringList args, QString text, QString ownMessage = QString());
    // "ClassName: key", then the arguments in brackets.
    static QString keyedText(const QString &className, const QString &key, const QStringList &args);

private:
    QString m_key;
    QStringList m_args;
    QString m_ownMessage;
    QString m_text;
    QByteArray m_utf8;
};

// The developer's form of any failure, for logs: what it says, or "unknown error".
QString describeFailure(const std::exception_ptr &error);

} // namespace korvo
