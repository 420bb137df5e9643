#include "features/printing/data/printers/page_format.h"

namespace korvo::printing::office_page_format {

PageFormat pdfPageFormatFor(PrintPaperSize size, PrintOrientation orientation)
{
    using namespace pdf_points;
    PageFormat format;
    switch (size) {
    case PrintPaperSize::mm58:
    case PrintPaperSize::mm80:
        // A roll receipt is a long strip: it never turns.
        format.size = a4;
        format.margins = QMarginsF(2 * cm, 2 * cm, 2 * cm, 2 * cm);
        return format;
    case PrintPaperSize::a4:
        format.size = a4;
        format.margins = QMarginsF(2 * cm, 2 * cm, 2 * cm, 2 * cm);
        break;
    case PrintPaperSize::a5:
        format.size = a5;
        format.margins = QMarginsF(cm, cm, cm, cm);
        break;
    }
    if (orientation == PrintOrientation::landscape) {
        format.size.transpose();
    }
    return format;
}

PageFormat invoicePageFormat(PrintPaperSize size, const PrintSettingsService &settings)
{
    return pdfPageFormatFor(size, settings.orientation());
}

} // namespace korvo::printing::office_page_format
