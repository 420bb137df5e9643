#include "features/invoices/data/services/invoice_write_failure.h"

#include "core/localisation/translator.h"

namespace korvo {

UserFacingException invoiceWriteFailure(const QString &key, const std::exception_ptr &error)
{
    QString detail;
    try {
        std::rethrow_exception(error);
    } catch (const KorvoException &failure) {
        detail = failure.ownMessage().isEmpty() ? l10n::text(failure.key(), failure.args())
                                                : failure.ownMessage();
    } catch (const std::exception &failure) {
        detail = QString::fromUtf8(failure.what());
    } catch (...) {
        detail = describeFailure(error);
    }
    return UserFacingException(key, { detail });
}

} // namespace korvo
