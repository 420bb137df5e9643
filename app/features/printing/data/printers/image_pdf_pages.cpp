#include "features/printing/data/printers/image_pdf_pages.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvo::printing::image_pdf_pages {

ImagePageLayout layoutFor(int imageWidth, PrintOrientation orientation, PrintPaperSize size)
{
    ImagePageLayout layout;
    layout.format = office_page_format::pdfPageFormatFor(size, orientation);
    switch (size) {
    case PrintPaperSize::mm58:
        layout.contentWidth = pdf_points::fromMm(48);
        break;
    case PrintPaperSize::mm80:
        layout.contentWidth = pdf_points::fromMm(72);
        break;
    case PrintPaperSize::a4:
    case PrintPaperSize::a5:
        layout.contentWidth = layout.format.size.width() - pdf_points::fromMm(20);
        break;
    }
    layout.margin = pdf_points::fromMm(10);
    layout.scale = layout.contentWidth / std::max(imageWidth, 1);
    const double rows = std::floor((layout.format.size.height() - pdf_points::fromMm(20)) / layout.scale);
    layout.rowsPerPage = int(std::clamp(rows, 1.0, 1048576.0));
    return layout;
}

QByteArray buildImagePdf(const QImage &image, PrintOrientation orientation, PrintPaperSize size)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        throw std::runtime_error("no picture to print");
    }
    const ImagePageLayout layout = layoutFor(image.width(), orientation, size);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit per point
        // Exact: a fuzzy match would snap a turned page back to portrait A4.
        const QPageSize pageSize(layout.format.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
        const QMarginsF margins(layout.margin, layout.margin, layout.margin, layout.margin);
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, margins, QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw std::runtime_error("the PDF writer did not start");
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const double areaWidth = layout.format.size.width() - 2 * layout.margin;
        const double left = (areaWidth - layout.contentWidth) / 2; // painter origin is the margin corner
        for (int top = 0; top < image.height(); top += layout.rowsPerPage) {
            if (top > 0) {
                writer.newPage();
            }
            const int rows = std::max(1, std::min(layout.rowsPerPage, image.height() - top));
            QImage slice(image.width(), rows, QImage::Format_RGB32);
            slice.fill(Qt::white);
            {
                QPainter slicePainter(&slice);
                slicePainter.drawImage(QPoint(0, 0), image, QRect(0, top, image.width(), rows));
            }
            painter.drawImage(QRectF(left, 0, layout.contentWidth, rows * layout.scale), slice);
        }
        if (!painter.end()) {
            throw std::runtime_error("the PDF could not be written");
        }
    }
    return pdf;
}

} // namespace korvo::printing::image_pdf_pages
