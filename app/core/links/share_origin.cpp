#include "core/links/share_origin.h"

#include <QGuiApplication>
#include <QScreen>

namespace korvo::share_origin {

QRectF resolveShareOrigin(const std::optional<QRectF> &element, const QSizeF &screen)
{
    if (element) {
        const QRectF visible = element->intersected(QRectF(QPointF(0, 0), screen));
        if (visible.width() > 0 && visible.height() > 0) {
            return visible;
        }
    }
    if (screen.width() <= 0 || screen.height() <= 0) {
        return QRectF(0, 0, 1, 1);
    }
    return QRectF(screen.width() / 2 - 0.5, screen.height() / 2 - 0.5, 1, 1);
}

QSizeF screenSize()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
        ? QGuiApplication::primaryScreen()
        : nullptr;
    return screen ? QSizeF(screen->size()) : QSizeF();
}

} // namespace korvo::share_origin
