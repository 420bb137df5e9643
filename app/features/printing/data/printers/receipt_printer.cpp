#include "features/printing/data/printers/receipt_printer.h"

namespace korvo::printing {

ReceiptPrinter::~ReceiptPrinter() = default;

QCoro::Task<bool> ReceiptPrinter::sendRawBytes(QByteArray)
{
    co_return false;
}

QCoro::Task<void> ReceiptPrinter::restoreSavedPrinter()
{
    co_return;
}

QCoro::Task<bool> ReceiptPrinter::printPdf(QByteArray, PageFormat)
{
    co_return false;
}

QCoro::Task<void> AbsentReceiptPrinter::initialize()
{
    co_return;
}

QCoro::Task<bool> AbsentReceiptPrinter::printWidget(PrintView)
{
    co_return false;
}

QCoro::Task<bool> AbsentReceiptPrinter::printText(QString)
{
    co_return false;
}

} // namespace korvo::printing
