#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace korvo::printing {

// A printed page: size and margins in PDF points.
struct PageFormat {
    QSizeF size { 595.28, 841.89 }; // A4
    QMarginsF margins {};
    bool operator==(const PageFormat &) const = default;
};

} // namespace korvo::printing
