#pragma once

#include "features/auth/presentation/layers/register_layouts.h"

#include <qcoro/qcorotask.h>

namespace korvo {

// Asks the server whether a partner code exists; the registry's, when the partner programme is
// part of the build. Without one the registration shows the check as unavailable.
class PartnerCodeChecker {
public:
    virtual ~PartnerCodeChecker() = default;
    // `code` is normalised and fits the pattern; never throws (a failure is "unavailable").
    virtual QCoro::Task<PartnerCodeStatus> check(QString code) = 0;
};

} // namespace korvo
