#pragma once

#include <QImage>
#include <vector>

namespace korvo::printing::receipt_image {

// Rows from the first to the last holding a pixel with any of R, G or B below 250; the whole
// picture when none does. Columns are kept.
QImage trimInk(const QImage &image);
// Nearest-neighbour to `width`, height in proportion (rounded, at least 1).
QImage scaleToWidth(const QImage &image, int width);
// Grey (0.299 R + 0.587 G + 0.114 B), then contrast 1.2 around mid-grey (c -> 1.2 c - 0.1).
QImage greyWithContrast(const QImage &image);
// Consecutive full-width bands of `bandRows` rows from the top, the last holding the rest;
// the picture whole when it is no taller than one band.
std::vector<QImage> splitRows(const QImage &image, int bandRows);

} // namespace korvo::printing::receipt_image
