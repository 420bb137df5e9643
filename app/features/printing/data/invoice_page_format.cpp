#include "features/printing/data/invoice_page_format.h"

#include <QSizeF>

namespace korvo::printing {

InvoicePageFormat invoicePageFormat(PaperSize paper, bool landscape)
{
    constexpr double pointsPerCm = 72.0 / 2.54;
    const bool isA5 = paper == PaperSize::a5;
    const bool turns = landscape && (paper == PaperSize::a4 || paper == PaperSize::a5);
    QSizeF size = QPageSize(isA5 ? QPageSize::A5 : QPageSize::A4).size(QPageSize::Point);
    if (turns) {
        size.transpose();
    }
    const double margin = (isA5 ? 1 : 2) * pointsPerCm;
    return { QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QMarginsF(margin, margin, margin, margin), turns };
}

} // namespace korvo::printing
