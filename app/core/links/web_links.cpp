#include "core/links/web_links.h"

#include "core/network/api_client.h"
#include "core/settings/preference_store.h"

#include <QUrl>

namespace korvo {

QString WebLinks::defaultBase()
{
    return QStringLiteral("https://korvo.app");
}

WebLinks::WebLinks(QString base)
    : m_base(std::move(base))
{
    while (m_base.endsWith(QLatin1Char('/'))) {
        m_base.chop(1);
    }
}

WebLinks WebLinks::fromSettings(const PreferenceStore &settings)
{
    const QString stored = settings.getString(settingKey).value_or(QString()).trimmed();
    if (!stored.isEmpty() && ApiClient::isAllowedBase(QUrl(stored))) {
        return WebLinks(stored);
    }
    return WebLinks(defaultBase());
}

QString WebLinks::home(const QString &localeTag) const
{
    return page(localeTag, QString());
}

QString WebLinks::terms(const QString &localeTag) const
{
    return page(localeTag, QStringLiteral("terms"));
}

QString WebLinks::privacy(const QString &localeTag) const
{
    return page(localeTag, QStringLiteral("privacy"));
}

QString WebLinks::page(const QString &localeTag, const QString &name) const
{
    qsizetype cut = localeTag.size();
    for (const QChar separator : { QLatin1Char('-'), QLatin1Char('_') }) {
        const qsizetype at = localeTag.indexOf(separator);
        if (at >= 0 && at < cut) {
            cut = at;
        }
    }
    const QString language = localeTag.left(cut).toLower();
    QString out = m_base;
    if (language == u"en" || language == u"fr") {
        out += QLatin1Char('/') + language;
    }
    if (!name.isEmpty()) {
        out += QLatin1Char('/') + name;
    }
    return out;
}

} // namespace korvo
