#pragma once

#include "core/errors/user_facing_exception.h"

namespace korvo::costing {

// A costing rule refused the document, named by a translation key and its arguments. It is
// raised inside the document's transaction, on the database thread, so it carries no text.
class CostingRefusal : public UserFacingException {
public:
    CostingRefusal(QString key, QStringList args = {});
};

} // namespace korvo::costing
