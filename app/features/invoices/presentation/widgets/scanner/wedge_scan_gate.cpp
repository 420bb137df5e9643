#include "features/invoices/presentation/widgets/scanner/wedge_scan_gate.h"

#include "design/components/korvo_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace korvo {

bool isUncovered(const QWidget *page)
{
    if (!page || !page->isVisible()) {
        return false;
    }
    if (QWidget *modalWidget = QApplication::activeModalWidget();
        modalWidget && modalWidget != page->window()) {
        return false;
    }
    // Modal layers live on the window, above every page of it.
    const QList<KorvoModal *> layers = page->window()->findChildren<KorvoModal *>();
    return std::none_of(
        layers.cbegin(), layers.cend(), [](const KorvoModal *layer) { return layer->isVisible(); });
}

std::function<bool()> wedgeScanGate(QWidget *page, std::function<bool()> isTopPage)
{
    QPointer<QWidget> guard(page);
    return [guard, isTopPage = std::move(isTopPage)] {
        return guard && (!isTopPage || isTopPage()) && isUncovered(guard);
    };
}

} // namespace korvo
