#pragma once

#include <QString>
#include <QStringList>

namespace korvo {

// Every user-visible text is a key looked up here. The translation tables register a
// translator when they land; until then the key itself comes back (with its arguments
// appended after ": " so nothing a caller passes is lost).
class Translator {
public:
    virtual ~Translator();
    virtual QString translate(const QString &key, const QStringList &args) const = 0;

    static const Translator &instance();
    static void setInstance(const Translator *translator);
};

namespace l10n {
QString text(const QString &key, const QStringList &args = {});
inline QString text(const char16_t *key)
{
    return text(QString::fromUtf16(key));
}
} // namespace l10n

} // namespace korvo
