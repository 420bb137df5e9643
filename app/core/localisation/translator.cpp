#include "core/localisation/translator.h"

namespace korvo {

namespace {
namespace translator {

class KeyTranslator : public Translator {
public:
    QString translate(const QString &key, const QStringList &args) const override
    {
        return args.isEmpty() ? key : key + QStringLiteral(": ") + args.join(u' ');
    }
};

const Translator *gRegistered = nullptr;

} // namespace translator
} // namespace

Translator::~Translator() = default;

const Translator &Translator::instance()
{
    static const translator::KeyTranslator fallback;
    return translator::gRegistered ? *translator::gRegistered : fallback;
}

void Translator::setInstance(const Translator *t)
{
    translator::gRegistered = t;
}

QString l10n::text(const QString &key, const QStringList &args)
{
    return Translator::instance().translate(key, args);
}

} // namespace korvo
