#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvo {

// Every user-visible text is a key looked up in the registry's `Translator`. A process without
// one (tests, the customer display) shows the key itself, with its arguments after ": " so
// nothing a caller passes is lost.
class Translator {
public:
    virtual ~Translator();
    // "{}" in a text takes the arguments in order.
    virtual QString translate(const QString &key, const QStringList &args) const = 0;
    // "{name}" in a text takes the argument of that name.
    virtual QString translateNamed(const QString &key, const QHash<QString, QString> &args) const;
};

namespace l10n {
// On the UI thread only: refusals raised on the database worker carry their key and
// arguments and are translated where they are shown.
QString text(const QString &key, const QStringList &args = {});
QString textNamed(const QString &key, const QHash<QString, QString> &args);
inline QString text(const char16_t *key)
{
    return text(QString::fromUtf16(key));
}
} // namespace l10n

} // namespace korvo
