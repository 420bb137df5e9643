#include "core/costing/costing_refusal.h"

#include "core/localisation/translator.h"

namespace korvo::costing {

CostingRefusal::CostingRefusal(QString key, QStringList args)
    : std::runtime_error(
        QString(QStringLiteral("UserFacingException: ") + l10n::text(key, args)).toStdString())
    , m_key(std::move(key))
    , m_args(std::move(args))
    , m_message(l10n::text(m_key, m_args))
{
}

} // namespace korvo::costing
