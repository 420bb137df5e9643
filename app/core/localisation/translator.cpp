#include "core/localisation/translator.h"

#include "di/service_registry.h"

namespace korvo {

Translator::~Translator() = default;

QString Translator::translateNamed(const QString &key, const QHash<QString, QString> &args) const
{
    QString text = translate(key, {});
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        text.replace(u'{' + it.key() + u'}', it.value());
    }
    return text;
}

QString l10n::textNamed(const QString &key, const QHash<QString, QString> &args)
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<Translator>())
        return registry.get<Translator>().translateNamed(key, args);
    QStringList values;
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        values.append(it.key() + u'=' + it.value());
    values.sort();
    return values.isEmpty() ? key : key + QStringLiteral(": ") + values.join(u' ');
}

QString l10n::text(const QString &key, const QStringList &args)
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<Translator>())
        return registry.get<Translator>().translate(key, args);
    return args.isEmpty() ? key : key + QStringLiteral(": ") + args.join(u' ');
}

} // namespace korvo
