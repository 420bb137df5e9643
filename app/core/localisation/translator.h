#pragma once

#include <QString>
#include <QStringList>

namespace korvo {

// Every user-visible text is a key looked up in the registry's `Translator`. A process without
// one (tests, the customer display) shows the key itself, with its arguments after ": " so
// nothing a caller passes is lost.
class Translator {
public:
    virtual ~Translator();
    virtual QString translate(const QString &key, const QStringList &args) const = 0;
};

namespace l10n {
// On the UI thread only: refusals raised on the database worker carry their key and
// arguments and are translated where they are shown.
QString text(const QString &key, const QStringList &args = {});
inline QString text(const char16_t *key)
{
    return text(QString::fromUtf16(key));
}
} // namespace l10n

} // namespace korvo
