#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// The operating system's printers taking raw jobs (a receipt printer installed on USB).
class RawPrintBackend {
public:
    virtual ~RawPrintBackend();
    // Names as the system lists them; throws std::runtime_error when it cannot list them.
    virtual QCoro::Task<QStringList> availablePrinters() = 0;
    // One job holding exactly `bytes`; false when the system refused it.
    virtual QCoro::Task<bool> printRaw(QString printer, QByteArray bytes, QString title) = 0;
};

} // namespace korvo::printing
