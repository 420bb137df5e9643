#include "core/localisation/translator.h"

#include "di/service_registry.h"

namespace korvo {

Translator::~Translator() = default;

QString l10n::text(const QString &key, const QStringList &args)
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<Translator>())
        return registry.get<Translator>().translate(key, args);
    return args.isEmpty() ? key : key + QStringLiteral(": ") + args.join(u' ');
}

} // namespace korvo
