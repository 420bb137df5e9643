#pragma once

#include <QLoggingCategory>
#include <QString>

namespace korvo {

Q_DECLARE_LOGGING_CATEGORY(remoteScannerLog)

// The remote scanner's developer log ("remote_scanner"). Never given a token.
namespace ScannerLog {
void info(const QString &message);
void error(const QString &message, const QString &error);
} // namespace ScannerLog

} // namespace korvo
