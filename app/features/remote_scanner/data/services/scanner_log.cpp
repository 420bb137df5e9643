#include "features/remote_scanner/data/services/scanner_log.h"

namespace korvo {

Q_LOGGING_CATEGORY(remoteScannerLog, "remote_scanner")

void ScannerLog::info(const QString &message)
{
    qCInfo(remoteScannerLog).noquote() << message;
}

void ScannerLog::error(const QString &message, const QString &error)
{
    qCWarning(remoteScannerLog).noquote() << message << error;
}

} // namespace korvo
