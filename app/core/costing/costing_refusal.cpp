#include "core/costing/costing_refusal.h"

namespace korvo::costing {

CostingRefusal::CostingRefusal(QString key, QStringList args)
    : UserFacingException(QStringLiteral("CostingRefusal"), std::move(key), std::move(args))
{
}

} // namespace korvo::costing
