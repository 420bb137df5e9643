#pragma once

#include "features/printing/data/printers/print_settings.h"

#include <QMarginsF>
#include <QSizeF>

namespace korvo::printing {

// A printed page: size and margins in PDF points.
struct PageFormat {
    QSizeF size { 595.28, 841.89 }; // A4
    QMarginsF margins {};
    bool operator==(const PageFormat &) const = default;

    bool isLandscape() const { return size.width() > size.height(); }
};

// Lengths in PDF points, computed as the PDF writer's own page formats are (1 cm = 72 / 2.54 pt),
// so page cuts fall on the same rows.
namespace pdf_points {
inline constexpr double cm = 72.0 / 2.54;
inline constexpr double fromMm(double mm)
{
    return mm * 72.0 / 25.4;
}
inline const QSizeF a4 { 21.0 * cm, 29.7 * cm };
inline const QSizeF a5 { 14.8 * cm, 21.0 * cm };
} // namespace pdf_points

// The office printer's page for each paper size.
namespace office_page_format {
// Roll sizes print on A4 portrait with 2 cm margins; A4 (2 cm) and A5 (1 cm) turn in landscape.
PageFormat pdfPageFormatFor(PrintPaperSize size, PrintOrientation orientation);
// The same with the saved orientation.
PageFormat invoicePageFormat(PrintPaperSize size, const PrintSettingsService &settings);
} // namespace office_page_format

} // namespace korvo::printing
