#include "design/utils/share_origin_widget.h"

#include "core/links/share_origin.h"

#include <QScreen>
#include <QWidget>

namespace korvo::share_origin {

QRectF shareOrigin(const QWidget *control)
{
    std::optional<QRectF> element;
    QSizeF screen = screenSize();
    if (control != nullptr && control->isVisible()) {
        const QScreen *own = control->screen();
        const QPoint topLeft
            = control->mapToGlobal(QPoint(0, 0)) - (own ? own->geometry().topLeft() : QPoint());
        element = QRectF(topLeft, QSizeF(control->size()));
        if (own) {
            screen = QSizeF(own->size());
        }
    }
    return resolveShareOrigin(element, screen);
}

} // namespace korvo::share_origin
