#pragma once

#include <QString>
#include <exception>

namespace korvo::ApiErrorHandler {

// One translated sentence for the user from any failure. This is where failures' keys are
// translated, so it runs where the sentence is shown, on the UI thread.
QString getReadableMessage(const std::exception_ptr &error);
QString getReadableMessage(const std::exception &error);

} // namespace korvo::ApiErrorHandler
