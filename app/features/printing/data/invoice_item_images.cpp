#include "features/printing/data/invoice_item_images.h"

#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_template.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace korvo::printing::invoice_item_images {

namespace {
namespace invoice_item_images_cpp {

bool showsImageColumn(const InvoiceTemplate &invoiceTemplate)
{
    for (const InvoiceTemplateElement &element : invoiceTemplate.visibleElements()) {
        if (element.type != InvoiceElementType::itemsTable) {
            continue;
        }
        const std::vector<InvoiceTableColumn> columns = invoiceTableColumnsOf(element);
        if (std::find(columns.begin(), columns.end(), InvoiceTableColumn::image) != columns.end()) {
            return true;
        }
    }
    return false;
}

void logImageFailure(const QString &path, const QString &error)
{
    qDebug().noquote() << QStringLiteral("Invoice item image failed (") + path + QStringLiteral("): ")
            + error;
}

} // namespace invoice_item_images_cpp
} // namespace

using namespace invoice_item_images_cpp;

QStringList invoiceItemImagePaths(const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate)
{
    QStringList paths;
    if (!showsImageColumn(invoiceTemplate)) {
        return paths;
    }
    for (const InvoiceDocumentItem &item : invoice.items) {
        const QString path = item.imageUrl.value_or(QString()).trimmed();
        if (!path.isEmpty() && !paths.contains(path)) {
            paths << path;
        }
    }
    return paths;
}

QImage invoiceItemImage(const QString &path, const ImageFolders &folders)
{
    // Picture paths come from data: read only inside the program's own folders; no downloads
    // while a print waits.
    if (path.isEmpty() || path.startsWith(u"http") || !QFile::exists(path)
        || !ImagePipeline::isInside(path, folders)) {
        return {};
    }
    return ImagePipeline::fitToMaxSide(ImagePipeline::readPicture(path), kSide);
}

std::optional<QByteArray> invoiceItemImagePng(const QString &path, const ImageFolders &folders)
{
    const QImage picture = invoiceItemImage(path, folders);
    if (picture.isNull()) {
        logImageFailure(path, QStringLiteral("not a picture inside the program's folders"));
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        logImageFailure(path, QStringLiteral("could not be encoded"));
        return std::nullopt;
    }
    return png;
}

QHash<QString, QByteArray> loadInvoiceItemImagesPng(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const ImageFolders &folders)
{
    const QStringList paths = invoiceItemImagePaths(invoice, invoiceTemplate);
    const QList<std::optional<QByteArray>> pngs = QtConcurrent::blockingMapped(
        paths, [folders](const QString &path) { return invoiceItemImagePng(path, folders); });
    QHash<QString, QByteArray> images;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (pngs.at(i)) {
            images.insert(paths.at(i), *pngs.at(i));
        }
    }
    return images;
}

} // namespace korvo::printing::invoice_item_images
