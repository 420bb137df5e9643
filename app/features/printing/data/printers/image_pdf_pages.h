#pragma once

#include "features/printing/data/printers/page_format.h"
#include "features/printing/data/printers/print_settings.h"

#include <QByteArray>
#include <QImage>

namespace korvo::printing::image_pdf_pages {

// How a captured receipt is cut into PDF pages: it spans the content width, keeps its
// proportions and runs on from page to page without overlap or gap.
struct ImagePageLayout {
    PageFormat format;
    double contentWidth = 0; // points: 48 mm, 72 mm, or the page width less 20 mm
    double margin = 0; // points on every side of an image page: 10 mm
    double scale = 0; // points per image pixel
    int rowsPerPage = 0;
};

ImagePageLayout layoutFor(int imageWidth, PrintOrientation orientation, PrintPaperSize size);

// The picture as PDF pages of the paper's office format. Throws std::runtime_error for an
// empty picture or a PDF that cannot be written.
QByteArray buildImagePdf(const QImage &image, PrintOrientation orientation, PrintPaperSize size);

} // namespace korvo::printing::image_pdf_pages
