#include "core/files/file_handler_service.h"

namespace korvo {

QCoro::Task<void> FileHandlerService::initialise()
{
    co_return;
}

} // namespace korvo
