#pragma once

#include "core/document/doc_layout.h"
#include "core/images/image_pipeline.h"
#include "features/printing/data/invoice_template.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvo::printing {

// How a template's styles turn into ink, type and placement, shared by the printed page and
// the invoice PDF so both look alike.
namespace invoice_render_style {

// Grouped with Latin digits; below 1 decimal up to two places (none for a whole amount),
// otherwise exactly `decimals` (at most 4).
QString invoiceAmount(int decimals, double amount);
// "#RRGGBB" opaque, "#AARRGGBB" with its alpha; anything else is `fallback`.
QColor invoiceColor(const QString &text, const QColor &fallback = QColor(Qt::black));
// The style's ink and weight ("bold" is 700, anything else 400) at `size` or its own size.
doc::TextStyle invoiceTextStyle(const InvoiceElementStyle &style, std::optional<double> size = std::nullopt);
// Where a line or a box sits across the width: "center", absolute "left" and "right", "auto_end"
// at the end of the reading direction, anything else at its start.
doc::Align invoiceTextAlign(const QString &textAlign, bool rightToLeft);
doc::Direction invoiceTextDirection(bool rightToLeft);

// Blocks both the printed page and the PDF draw.
// As wide as offered; the child, at its own size, sits along the line by `align`.
doc::ElementPtr placed(doc::ElementPtr child, doc::Align align);
// A picture fitted without cropping, centred in a box of `size`; an optional 1-unit frame.
doc::ElementPtr picture(QImage image, QSizeF size, std::optional<QColor> frame = std::nullopt);
// A block of `size` (narrowed to the width offered) that `draw` paints.
doc::ElementPtr drawn(QSizeF size, std::function<void(QPainter &, const QRectF &)> draw);
// A box of `size` whose bottom edge alone is drawn (the signature's line).
doc::ElementPtr bottomRule(QSizeF size, QColor color);
// The items table's columns: the name takes what is left and every other column is as wide as
// its widest cell; without a name column all share the width equally.
std::map<int, doc::ColumnWidth> itemsColumnWidths(const std::vector<InvoiceTableColumn> &columns,
    const std::vector<doc::TableRow> &rows, const doc::Context &context);
// A side or size from a template, bounded to what a page can hold.
double boundedSide(double value);
// A logo's picture: "assets/..." from the program's own pictures, a local file only inside the
// program's folders. Web addresses are not fetched while drawing. Null when there is none.
QImage invoiceLogoImage(const QString &path, const ImageFolders &folders);

} // namespace invoice_render_style
} // namespace korvo::printing
