#pragma once

#include "features/printing/data/print_view.h"
#include "features/printing/data/printers/page_format.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// One kind of receipt printer behind the printer manager. Every operation answers true or
// false and never throws; a service runs one job at a time, so a second job (a drawer kick,
// another print) waits for the first to end instead of landing between its slices.
class ReceiptPrinter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReceiptPrinter() override;

    // Loads the print settings and the remembered printer; may reconnect.
    virtual QCoro::Task<void> initialize() = 0;
    virtual bool isConnected() const = 0;
    virtual std::optional<QString> printerName() const = 0;
    virtual QCoro::Task<bool> printWidget(PrintView view) = 0;
    virtual QCoro::Task<bool> printText(QString text) = 0;
    // Bytes as they are (the drawer kick); false where the printer cannot take them.
    virtual QCoro::Task<bool> sendRawBytes(QByteArray bytes);
    // The same, false when the bytes have not gone within `limit` of their own send: time spent
    // waiting behind a job already running does not count. The plain form counts from the call.
    virtual QCoro::Task<bool> sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit);
    // Loads the remembered printer at start-up without connecting.
    virtual QCoro::Task<void> restoreSavedPrinter();
    // Only the system printer prints PDF pages.
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, PageFormat format);

Q_SIGNALS:
    // True when the printer became usable, false when it was lost.
    void connectionStatusChanged(bool usable);
};

// A printer that is never there: every print answers false.
class AbsentReceiptPrinter : public ReceiptPrinter {
    Q_OBJECT
public:
    using ReceiptPrinter::ReceiptPrinter;
    QCoro::Task<void> initialize() override;
    bool isConnected() const override { return false; }
    std::optional<QString> printerName() const override { return std::nullopt; }
    QCoro::Task<bool> printWidget(PrintView view) override;
    QCoro::Task<bool> printText(QString text) override;
};

} // namespace korvo::printing
