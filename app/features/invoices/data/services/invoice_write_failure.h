#pragma once

#include "core/errors/user_facing_exception.h"

#include <exception>

namespace korvo {

// A failed invoice write as the user reads it: the write's own key (such as
// "failed_to_delete_invoice") with the underlying failure's text as its argument. On the UI
// thread, where the underlying key is translated.
UserFacingException invoiceWriteFailure(const QString &key, const std::exception_ptr &error);

} // namespace korvo
