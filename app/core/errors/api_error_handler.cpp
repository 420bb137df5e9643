#include "core/errors/api_error_handler.h"

#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"

namespace korvo::ApiErrorHandler {

QString getReadableMessage(const std::exception &error)
{
    // Every named failure carries its sentence as a key and arguments (or a server's own
    // message); any other error is a fault of the program, not something the user can act on.
    if (const auto *e = dynamic_cast<const KorvoException *>(&error)) {
        if (!e->ownMessage().isEmpty()) {
            return e->ownMessage();
        }
        return l10n::text(e->key(), e->args());
    }
    return l10n::text(u"unexpected_error");
}

QString getReadableMessage(const std::exception_ptr &error)
{
    if (!error)
        return l10n::text(u"unexpected_error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return getReadableMessage(e);
    } catch (...) {
        return l10n::text(u"unexpected_error");
    }
}

} // namespace korvo::ApiErrorHandler
