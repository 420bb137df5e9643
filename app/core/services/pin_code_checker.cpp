#include "core/services/pin_code_checker.h"

namespace korvo {

PinCodeChecker::~PinCodeChecker() = default;

} // namespace korvo
