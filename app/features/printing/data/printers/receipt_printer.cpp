#include "features/printing/data/printers/receipt_printer.h"

#include "core/utils/callback_answer.h"
#include "core/utils/detached_task.h"

#include <QTimer>

namespace korvo::printing {

ReceiptPrinter::~ReceiptPrinter() = default;

QCoro::Task<bool> ReceiptPrinter::sendRawBytes(QByteArray)
{
    co_return false;
}

namespace {

QCoro::Task<void> giveSendResult(
    ReceiptPrinter *printer, QByteArray bytes, std::shared_ptr<CallbackAnswer> answer)
{
    const bool sent = co_await printer->sendRawBytes(std::move(bytes));
    answer->give(sent);
}

std::shared_ptr<CallbackAnswer> answerFalseAfter(QObject &context, std::chrono::milliseconds limit)
{
    auto answer = std::make_shared<CallbackAnswer>();
    QTimer::singleShot(limit, &context, [answer] { answer->give(false); });
    return answer;
}

} // namespace

QCoro::Task<bool> ReceiptPrinter::sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit)
{
    const std::shared_ptr<CallbackAnswer> answer = answerFalseAfter(*this, limit);
    startDetached(giveSendResult(this, std::move(bytes), answer), QStringLiteral("raw send"));
    AwaitCallbackAnswer waiting { answer };
    co_return co_await waiting;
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
