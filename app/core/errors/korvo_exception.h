#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace korvo {

// Base of the program's named failures: `text()` is the failure's text form (what logs and
// failure reports show); `what()` gives the same in UTF-8.
class KorvoException : public std::exception {
public:
    explicit KorvoException(const QString &text)
        : m_text(text)
        , m_utf8(text.toUtf8())
    {
    }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

} // namespace korvo
