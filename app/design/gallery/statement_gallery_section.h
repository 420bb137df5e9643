#pragma once

class QWidget;

namespace korvo {

// Statement cards of a sample customer and the transactions section of a sample supplier.
QWidget *statementGallerySection();

} // namespace korvo
