#pragma once

#include "core/images/image_pipeline.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::printing {

struct InvoiceDocument;
struct InvoiceTemplate;

namespace invoice_item_images {

// Pictures are drawn no larger than this on either side.
inline constexpr int kSide = 128;

// The distinct picture paths of the invoice's lines, in line order; none unless a visible
// items table shows the picture column.
QStringList invoiceItemImagePaths(const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate);

// The picture at `path` fitted into 128 × 128; a null image for an empty path, a path outside
// the program's folders (paths come from data) or a file that does not read as a picture.
QImage invoiceItemImage(const QString &path, const ImageFolders &folders);

// The same picture as PNG; none (logged) when it cannot be had.
std::optional<QByteArray> invoiceItemImagePng(const QString &path, const ImageFolders &folders);

// Every picture the invoice needs under the template as PNG by path, read side by side;
// those that cannot be read are left out.
QHash<QString, QByteArray> loadInvoiceItemImagesPng(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const ImageFolders &folders);

} // namespace invoice_item_images
} // namespace korvo::printing
