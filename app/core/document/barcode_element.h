#pragma once

#include "core/document/doc_layout.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <vector>

namespace korvo::doc {

// The dark modules of a symbol in module units, its quiet zones included.
struct BarcodeModules {
    double width = 0;
    double height = 0;
    std::vector<QRectF> bars;
};

// Code 128 of printable ASCII; std::invalid_argument when the value cannot be encoded.
BarcodeModules code128Modules(const QString &value);
// EAN-13 of 12 digits, or 13 with a right check digit; std::invalid_argument otherwise.
BarcodeModules ean13Modules(const QString &digits);
// A QR code (error correction M) of the bytes; std::invalid_argument when they do not fit.
BarcodeModules qrModules(const QByteArray &data);

struct Code128Options {
    QSizeF size { 200, 50 }; // bars and caption together, points
    bool showText = true; // the value in 8-point text under the bars
    QColor color = QColor(Qt::black);
    QString fontFamily {};
};
// Drawn as filled rectangles, so the PDF keeps sharp vector bars at any zoom. Encodes at once:
// throws like code128Modules.
ElementPtr code128(const QString &value, Code128Options options);
// A square of `side` points.
ElementPtr qrCode(const QByteArray &data, double side, QColor color = QColor(Qt::black));

} // namespace korvo::doc
