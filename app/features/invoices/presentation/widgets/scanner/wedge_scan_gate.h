#pragma once

#include <functional>

class QWidget;

namespace korvo {

// Whether nothing covers the page: it is shown and no modal layer of its window or dialog of
// the application is open over it.
bool isUncovered(const QWidget *page);

// When a scanning page takes wedge scans: while it is the top page and nothing covers it.
std::function<bool()> wedgeScanGate(QWidget *page, std::function<bool()> isTopPage);

} // namespace korvo
