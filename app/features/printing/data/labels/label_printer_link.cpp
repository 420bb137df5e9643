#include "features/printing/data/labels/label_printer_link.h"

#include <QDebug>

namespace korvo::printing {

UnavailableLabelPrinterLink::UnavailableLabelPrinterLink(QString what)
    : m_what(std::move(what))
{
}

QCoro::Task<std::vector<LabelPrinterDevice>> UnavailableLabelPrinterLink::scan(std::chrono::milliseconds)
{
    qDebug().noquote() << QStringLiteral("UnavailableLabelPrinterLink:") << m_what
                       << QStringLiteral("label printers are not available on this build");
    co_return std::vector<LabelPrinterDevice> {};
}

QCoro::Task<bool> UnavailableLabelPrinterLink::open(LabelPrinterDevice)
{
    co_return false;
}

QCoro::Task<void> UnavailableLabelPrinterLink::close()
{
    co_return;
}

QCoro::Task<bool> UnavailableLabelPrinterLink::send(QByteArray)
{
    co_return false;
}

} // namespace korvo::printing
