#pragma once

#include <QString>
#include <exception>

namespace korvo::ApiErrorHandler {

// One translated sentence for the user from any failure.
QString getReadableMessage(const std::exception_ptr &error);
QString getReadableMessage(const std::exception &error);

} // namespace korvo::ApiErrorHandler
