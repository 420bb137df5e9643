#include "design/foundation/korvo_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace korvo {

void paintIcon(QPainter &painter, KorvoIcon icon, const QRectF &rect, double size, const QColor &color)
{
    if (icon == KorvoIcon::none || size <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - size / 2, rect.center().y() - size / 2);
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    auto poly = [&path](std::initializer_list<QPointF> points) {
        auto it = points.begin();
        path.moveTo(*it);
        for (++it; it != points.end(); ++it) {
            path.lineTo(*it);
        }
    };
    auto dot = [&painter, &color](double x, double y, double r) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(x, y), r, r);
        painter.restore();
    };
    switch (icon) {
    case KorvoIcon::none:
        break;
    case KorvoIcon::close:
        poly({ { 6, 6 }, { 18, 18 } });
        poly({ { 18, 6 }, { 6, 18 } });
        break;
    case KorvoIcon::check:
        poly({ { 5, 12.5 }, { 10, 17.5 }, { 19, 7 } });
        break;
    case KorvoIcon::chevronLeft:
        poly({ { 15, 5 }, { 8, 12 }, { 15, 19 } });
        break;
    case KorvoIcon::chevronRight:
        poly({ { 9, 5 }, { 16, 12 }, { 9, 19 } });
        break;
    case KorvoIcon::chevronDown:
        poly({ { 6, 9 }, { 12, 15 }, { 18, 9 } });
        break;
    case KorvoIcon::arrowUp:
        poly({ { 12, 19 }, { 12, 5 } });
        poly({ { 6, 11 }, { 12, 5 }, { 18, 11 } });
        break;
    case KorvoIcon::arrowDown:
        poly({ { 12, 5 }, { 12, 19 } });
        poly({ { 6, 13 }, { 12, 19 }, { 18, 13 } });
        break;
    case KorvoIcon::unfoldMore:
        poly({ { 7, 9 }, { 12, 4 }, { 17, 9 } });
        poly({ { 7, 15 }, { 12, 20 }, { 17, 15 } });
        break;
    case KorvoIcon::add:
        poly({ { 12, 5 }, { 12, 19 } });
        poly({ { 5, 12 }, { 19, 12 } });
        break;
    case KorvoIcon::deleteOutline:
        poly({ { 4, 6 }, { 20, 6 } });
        poly({ { 9, 6 }, { 9, 3.5 }, { 15, 3.5 }, { 15, 6 } });
        poly({ { 6, 6 }, { 7, 20 }, { 17, 20 }, { 18, 6 } });
        poly({ { 10, 10 }, { 10, 16 } });
        poly({ { 14, 10 }, { 14, 16 } });
        break;
    case KorvoIcon::inbox:
        path.addRoundedRect(QRectF(3.5, 4, 17, 16), 2, 2);
        poly({ { 3.5, 13 }, { 8.5, 13 }, { 9.5, 15.5 }, { 14.5, 15.5 }, { 15.5, 13 }, { 20.5, 13 } });
        break;
    case KorvoIcon::errorOutline:
    case KorvoIcon::info:
        path.addEllipse(QPointF(12, 12), 9, 9);
        if (icon == KorvoIcon::errorOutline) {
            poly({ { 12, 7.5 }, { 12, 13 } });
            dot(12, 16.5, 1.2);
        } else {
            poly({ { 12, 11 }, { 12, 16.5 } });
            dot(12, 7.5, 1.2);
        }
        break;
    case KorvoIcon::warning:
        poly({ { 12, 3.5 }, { 21.5, 20 }, { 2.5, 20 }, { 12, 3.5 } });
        poly({ { 12, 9.5 }, { 12, 14 } });
        dot(12, 17, 1.2);
        break;
    case KorvoIcon::calendar:
        path.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        poly({ { 3.5, 10 }, { 20.5, 10 } });
        poly({ { 8, 3 }, { 8, 7 } });
        poly({ { 16, 3 }, { 16, 7 } });
        break;
    case KorvoIcon::lock:
    case KorvoIcon::lockOpen:
        path.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        if (icon == KorvoIcon::lock) {
            path.moveTo(8, 10.5);
            path.lineTo(8, 7.5);
            path.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
            path.lineTo(16, 10.5);
        } else {
            path.moveTo(8, 10.5);
            path.lineTo(8, 7.5);
            path.arcTo(QRectF(8, 3.5, 8, 8), 180, -160);
        }
        dot(12, 15.5, 1.4);
        break;
    case KorvoIcon::backspace:
        poly({ { 8, 5 }, { 21, 5 }, { 21, 19 }, { 8, 19 }, { 2.5, 12 }, { 8, 5 } });
        poly({ { 11, 9 }, { 17, 15 } });
        poly({ { 17, 9 }, { 11, 15 } });
        break;
    case KorvoIcon::search:
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        poly({ { 15.5, 15.5 }, { 20.5, 20.5 } });
        break;
    case KorvoIcon::download:
        poly({ { 12, 4 }, { 12, 15 } });
        poly({ { 7, 10 }, { 12, 15 }, { 17, 10 } });
        poly({ { 5, 20 }, { 19, 20 } });
        break;
    case KorvoIcon::help:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(9.3, 9.5);
        path.cubicTo(9.3, 6.5, 14.7, 6.5, 14.7, 9.5);
        path.cubicTo(14.7, 11.5, 12, 11.5, 12, 14);
        dot(12, 17, 1.2);
        break;
    case KorvoIcon::person:
        path.addEllipse(QPointF(12, 8), 4, 4);
        path.moveTo(4.5, 20);
        path.cubicTo(4.5, 14, 19.5, 14, 19.5, 20);
        break;
    case KorvoIcon::chart:
        poly({ { 4, 20 }, { 20, 20 } });
        poly({ { 7, 16 }, { 7, 11 } });
        poly({ { 12, 16 }, { 12, 6 } });
        poly({ { 17, 16 }, { 17, 9 } });
        break;
    case KorvoIcon::receipt:
        poly({ { 5, 3 }, { 19, 3 }, { 19, 21 }, { 16.5, 19.5 }, { 14, 21 }, { 12, 19.5 }, { 10, 21 },
            { 7.5, 19.5 }, { 5, 21 }, { 5, 3 } });
        poly({ { 8.5, 8 }, { 15.5, 8 } });
        poly({ { 8.5, 12 }, { 15.5, 12 } });
        break;
    case KorvoIcon::settings:
        path.addEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(45.0 * i);
            painter.drawLine(QPointF(0, -6), QPointF(0, -9));
            painter.restore();
        }
        path.addEllipse(QPointF(12, 12), 6.5, 6.5);
        break;
    case KorvoIcon::cart:
        poly({ { 2.5, 4 }, { 5.5, 4 }, { 8, 15.5 }, { 18, 15.5 }, { 20.5, 7.5 }, { 6.5, 7.5 } });
        dot(9, 19.5, 1.6);
        dot(17, 19.5, 1.6);
        break;
    case KorvoIcon::money:
        path.addRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        path.addEllipse(QPointF(12, 12), 3, 3);
        break;
    case KorvoIcon::wifiOff:
        path.moveTo(3, 9.5);
        path.cubicTo(8, 4.5, 16, 4.5, 21, 9.5);
        path.moveTo(6.5, 13);
        path.cubicTo(9.5, 10, 14.5, 10, 17.5, 13);
        dot(12, 17.5, 1.5);
        poly({ { 4, 3 }, { 20, 21 } });
        break;
    case KorvoIcon::cloudSync:
        path.moveTo(7, 18);
        path.cubicTo(2, 18, 2, 11, 7, 11);
        path.cubicTo(8, 5, 16, 5, 17, 10);
        path.cubicTo(22, 10, 22, 18, 17, 18);
        path.lineTo(7, 18);
        poly({ { 10, 14 }, { 12, 12 }, { 14, 14 } });
        break;
    case KorvoIcon::smartphone:
        path.addRoundedRect(QRectF(6.5, 2.5, 11, 19), 2, 2);
        dot(12, 18, 1);
        break;
    case KorvoIcon::edit:
        poly({ { 4, 20 }, { 4, 16 }, { 15, 5 }, { 19, 9 }, { 8, 20 }, { 4, 20 } });
        poly({ { 13, 7 }, { 17, 11 } });
        break;
    case KorvoIcon::file:
    case KorvoIcon::pdfFile:
    case KorvoIcon::document:
    case KorvoIcon::spreadsheet:
        // A page with a folded corner, marked by its kind.
        poly({ { 6, 3 }, { 14, 3 }, { 19, 8 }, { 19, 21 }, { 6, 21 }, { 6, 3 } });
        poly({ { 14, 3 }, { 14, 8 }, { 19, 8 } });
        if (icon == KorvoIcon::document) {
            poly({ { 9, 12 }, { 16, 12 } });
            poly({ { 9, 15.5 }, { 16, 15.5 } });
        } else if (icon == KorvoIcon::spreadsheet) {
            poly({ { 9, 11 }, { 16, 11 }, { 16, 18 }, { 9, 18 }, { 9, 11 } });
            poly({ { 12.5, 11 }, { 12.5, 18 } });
            poly({ { 9, 14.5 }, { 16, 14.5 } });
        } else if (icon == KorvoIcon::pdfFile) {
            poly({ { 9, 17 }, { 12.5, 11 }, { 16, 17 } });
        }
        break;
    case KorvoIcon::image:
        poly({ { 4, 5 }, { 20, 5 }, { 20, 19 }, { 4, 19 }, { 4, 5 } });
        poly({ { 4, 16 }, { 9, 11 }, { 13, 15 }, { 15.5, 12.5 }, { 20, 17 } });
        dot(15.5, 8.5, 1.4);
        break;
    case KorvoIcon::openInNew:
        poly({ { 11, 5 }, { 5, 5 }, { 5, 19 }, { 19, 19 }, { 19, 13 } });
        poly({ { 14, 4 }, { 20, 4 }, { 20, 10 } });
        poly({ { 20, 4 }, { 11, 13 } });
        break;
    case KorvoIcon::arrowBack:
        poly({ { 20, 12 }, { 4.5, 12 } });
        poly({ { 11, 5 }, { 4, 12 }, { 11, 19 } });
        break;
    case KorvoIcon::arrowForward:
        poly({ { 4, 12 }, { 19.5, 12 } });
        poly({ { 13, 5 }, { 20, 12 }, { 13, 19 } });
        break;
    case KorvoIcon::visibility:
    case KorvoIcon::visibilityOff:
        path.moveTo(2, 12);
        path.cubicTo(6, 5, 18, 5, 22, 12);
        path.cubicTo(18, 19, 6, 19, 2, 12);
        path.addEllipse(QPointF(12, 12), 3, 3);
        if (icon == KorvoIcon::visibilityOff) {
            poly({ { 4, 3.5 }, { 20, 20.5 } });
        }
        break;
    case KorvoIcon::mail:
        path.addRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        poly({ { 3.5, 7 }, { 12, 13 }, { 20.5, 7 } });
        break;
    case KorvoIcon::send:
        poly({ { 3, 4 }, { 21, 12 }, { 3, 20 }, { 5.5, 12 }, { 3, 4 } });
        poly({ { 5.5, 12 }, { 12, 12 } });
        break;
    case KorvoIcon::rocket:
        path.moveTo(12, 2.5);
        path.cubicTo(16.5, 6, 16.5, 12, 15, 16);
        path.lineTo(9, 16);
        path.cubicTo(7.5, 12, 7.5, 6, 12, 2.5);
        path.addEllipse(QPointF(12, 9), 1.6, 1.6);
        poly({ { 8.6, 12 }, { 5.5, 15 }, { 5.5, 18 }, { 9, 16 } });
        poly({ { 15.4, 12 }, { 18.5, 15 }, { 18.5, 18 }, { 15, 16 } });
        poly({ { 10.5, 19 }, { 12, 21.5 }, { 13.5, 19 } });
        break;
    case KorvoIcon::language:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.addEllipse(QRectF(8, 3, 8, 18));
        poly({ { 3, 12 }, { 21, 12 } });
        break;
    case KorvoIcon::refresh:
        path.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        path.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 300);
        poly({ { 15, 3.5 }, { 16, 6.3 }, { 13, 7.5 } });
        break;
    case KorvoIcon::verified:
    case KorvoIcon::shield:
        poly({ { 12, 2.5 }, { 19.5, 5.5 }, { 19.5, 11 } });
        path.cubicTo(19.5, 16, 16, 19.5, 12, 21.5);
        path.cubicTo(8, 19.5, 4.5, 16, 4.5, 11);
        path.lineTo(4.5, 5.5);
        path.lineTo(12, 2.5);
        if (icon == KorvoIcon::verified) {
            poly({ { 8.5, 12 }, { 11, 14.5 }, { 15.5, 9.5 } });
        }
        break;
    case KorvoIcon::handshake:
        poly({ { 2, 9 }, { 6, 6 }, { 10, 8 }, { 14, 6 }, { 18, 6 }, { 22, 9 } });
        poly({ { 5, 13 }, { 9, 17 }, { 11, 17 }, { 13, 19 }, { 15, 17 }, { 19, 13 } });
        poly({ { 10, 8 }, { 8, 11 }, { 10, 12.5 }, { 13, 10 }, { 18, 14 } });
        break;
    case KorvoIcon::store:
        poly({ { 4, 9 }, { 5.5, 4 }, { 18.5, 4 }, { 20, 9 }, { 4, 9 } });
        poly({ { 5, 9 }, { 5, 20 }, { 19, 20 }, { 19, 9 } });
        poly({ { 10, 20 }, { 10, 14 }, { 14, 14 }, { 14, 20 } });
        break;
    case KorvoIcon::lockReset:
        path.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 150);
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 150, -300);
        poly({ { 2.5, 9 }, { 4.7, 7.7 }, { 6.5, 10 } });
        path.addRoundedRect(QRectF(9, 11.5, 6, 5), 1, 1);
        path.moveTo(10.2, 11.5);
        path.lineTo(10.2, 10);
        path.arcTo(QRectF(10.2, 8.2, 3.6, 3.6), 180, -180);
        path.lineTo(13.8, 11.5);
        break;
    case KorvoIcon::timer:
        path.addEllipse(QPointF(12, 13.5), 7.5, 7.5);
        poly({ { 12, 13.5 }, { 12, 9.5 } });
        poly({ { 9.5, 2.5 }, { 14.5, 2.5 } });
        break;
    case KorvoIcon::supportAgent:
        path.arcMoveTo(QRectF(4.5, 3, 15, 15), 180);
        path.arcTo(QRectF(4.5, 3, 15, 15), 180, -180);
        path.addRoundedRect(QRectF(3.5, 10, 3.5, 5.5), 1.2, 1.2);
        path.addRoundedRect(QRectF(17, 10, 3.5, 5.5), 1.2, 1.2);
        poly({ { 18.8, 15.5 }, { 18.8, 17.5 }, { 14, 19.5 } });
        dot(13, 19.5, 1.3);
        break;
    case KorvoIcon::login:
        poly({ { 14, 4 }, { 19, 4 }, { 19, 20 }, { 14, 20 } });
        poly({ { 3.5, 12 }, { 14, 12 } });
        poly({ { 10, 8 }, { 14, 12 }, { 10, 16 } });
        break;
    case KorvoIcon::personAdd:
        path.addEllipse(QPointF(10, 8), 4, 4);
        path.moveTo(2.5, 20);
        path.cubicTo(2.5, 14, 17.5, 14, 17.5, 20);
        poly({ { 19.5, 7 }, { 19.5, 13 } });
        poly({ { 16.5, 10 }, { 22.5, 10 } });
        break;
    case KorvoIcon::tune:
        poly({ { 4, 6 }, { 20, 6 } });
        poly({ { 4, 12 }, { 20, 12 } });
        poly({ { 4, 18 }, { 20, 18 } });
        dot(15, 6, 2.2);
        dot(8, 12, 2.2);
        dot(13, 18, 2.2);
        break;
    case KorvoIcon::atSign:
        path.addEllipse(QPointF(12, 12), 3.5, 3.5);
        path.moveTo(15.5, 9);
        path.lineTo(15.5, 13.5);
        path.cubicTo(15.5, 16.5, 20.5, 16.5, 20.5, 12);
        path.arcTo(QRectF(3.5, 3.5, 17, 17), 0, 300);
        break;
    case KorvoIcon::checkCircle:
        path.addEllipse(QPointF(12, 12), 9, 9);
        poly({ { 8, 12.5 }, { 11, 15.5 }, { 16, 9.5 } });
        break;
    case KorvoIcon::cancel:
        path.addEllipse(QPointF(12, 12), 9, 9);
        poly({ { 9, 9 }, { 15, 15 } });
        poly({ { 15, 9 }, { 9, 15 } });
        break;
    case KorvoIcon::linkOff:
        path.addRoundedRect(QRectF(2.5, 8.5, 8, 7), 3.5, 3.5);
        path.addRoundedRect(QRectF(13.5, 8.5, 8, 7), 3.5, 3.5);
        poly({ { 4, 3 }, { 20, 21 } });
        break;
    case KorvoIcon::desktop:
        path.addRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
        poly({ { 12, 16 }, { 12, 20 } });
        poly({ { 8, 20 }, { 16, 20 } });
        break;
    case KorvoIcon::laptop:
        path.addRoundedRect(QRectF(4.5, 5, 15, 10.5), 1.5, 1.5);
        poly({ { 2, 19 }, { 22, 19 } });
        break;
    case KorvoIcon::devices:
        path.addRoundedRect(QRectF(2.5, 4, 14, 10), 1.5, 1.5);
        poly({ { 5, 18 }, { 13, 18 } });
        path.addRoundedRect(QRectF(15.5, 9, 6, 11), 1.2, 1.2);
        break;
    case KorvoIcon::wifi:
        path.moveTo(3, 9.5);
        path.cubicTo(8, 4.5, 16, 4.5, 21, 9.5);
        path.moveTo(6.5, 13);
        path.cubicTo(9.5, 10, 14.5, 10, 17.5, 13);
        dot(12, 17.5, 1.5);
        break;
    case KorvoIcon::dangerous:
        poly({ { 8.3, 3 }, { 15.7, 3 }, { 21, 8.3 }, { 21, 15.7 }, { 15.7, 21 }, { 8.3, 21 }, { 3, 15.7 },
            { 3, 8.3 }, { 8.3, 3 } });
        poly({ { 9, 9 }, { 15, 15 } });
        poly({ { 15, 9 }, { 9, 15 } });
        break;
    case KorvoIcon::schedule:
        path.addEllipse(QPointF(12, 12), 9, 9);
        poly({ { 12, 7 }, { 12, 12 }, { 15.5, 14 } });
        break;
    case KorvoIcon::removeShoppingCart:
        poly({ { 2.5, 4 }, { 5.5, 4 }, { 8, 15.5 }, { 18, 15.5 }, { 20.5, 7.5 }, { 6.5, 7.5 } });
        dot(9, 19.5, 1.6);
        dot(17, 19.5, 1.6);
        poly({ { 3, 2.5 }, { 21, 21.5 } });
        break;
    case KorvoIcon::assignmentReturn:
        // A clipboard with an arrow pointing back.
        poly({ { 9, 4 }, { 5, 4 }, { 5, 21 }, { 19, 21 }, { 19, 4 }, { 15, 4 } });
        path.addRoundedRect(QRectF(9, 2.5, 6, 3), 1, 1);
        poly({ { 16, 13 }, { 8.5, 13 } });
        poly({ { 11.5, 10 }, { 8.5, 13 }, { 11.5, 16 } });
        break;
    case KorvoIcon::arrowSouthWest:
        poly({ { 18, 6 }, { 6, 18 } });
        poly({ { 6, 9 }, { 6, 18 }, { 15, 18 } });
        break;
    case KorvoIcon::arrowNorthEast:
        poly({ { 6, 18 }, { 18, 6 } });
        poly({ { 9, 6 }, { 18, 6 }, { 18, 15 } });
        break;
    case KorvoIcon::block:
        path.addEllipse(QPointF(12, 12), 9, 9);
        poly({ { 5.6, 5.6 }, { 18.4, 18.4 } });
        break;
    case KorvoIcon::wallet:
        path.addRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        poly({ { 5, 6 }, { 16, 3 }, { 17, 6 } });
        path.addRoundedRect(QRectF(14.5, 11, 6.5, 4.5), 1, 1);
        break;
    case KorvoIcon::phone:
        path.moveTo(6.5, 3.5);
        path.lineTo(9.5, 3.5);
        path.lineTo(11, 8);
        path.lineTo(8.8, 9.6);
        path.cubicTo(10, 12, 12, 14, 14.4, 15.2);
        path.lineTo(16, 13);
        path.lineTo(20.5, 14.5);
        path.lineTo(20.5, 17.5);
        path.cubicTo(20.5, 19.2, 19.2, 20.5, 17.5, 20.5);
        path.cubicTo(10, 20.5, 3.5, 14, 3.5, 6.5);
        path.cubicTo(3.5, 4.8, 4.8, 3.5, 6.5, 3.5);
        break;
    case KorvoIcon::location:
        path.moveTo(12, 21);
        path.cubicTo(12, 21, 5, 14.5, 5, 9.5);
        path.cubicTo(5, 5.4, 8.1, 2.5, 12, 2.5);
        path.cubicTo(15.9, 2.5, 19, 5.4, 19, 9.5);
        path.cubicTo(19, 14.5, 12, 21, 12, 21);
        path.addEllipse(QPointF(12, 9.5), 2.5, 2.5);
        break;
    case KorvoIcon::storefront:
        poly({ { 3.5, 9 }, { 5, 4 }, { 19, 4 }, { 20.5, 9 } });
        path.moveTo(3.5, 9);
        path.cubicTo(3.5, 12, 8.5, 12, 8.5, 9);
        path.cubicTo(8.5, 12, 15.5, 12, 15.5, 9);
        path.cubicTo(15.5, 12, 20.5, 12, 20.5, 9);
        poly({ { 5, 11.5 }, { 5, 20 }, { 19, 20 }, { 19, 11.5 } });
        break;
    case KorvoIcon::addBusiness:
        poly({ { 3, 9 }, { 4.5, 4 }, { 15.5, 4 }, { 17, 9 }, { 3, 9 } });
        poly({ { 4, 9 }, { 4, 20 }, { 13, 20 } });
        poly({ { 16, 9 }, { 16, 12 } });
        poly({ { 18.5, 14 }, { 18.5, 21 } });
        poly({ { 15, 17.5 }, { 22, 17.5 } });
        break;
    case KorvoIcon::accountBalance:
        poly({ { 3, 9 }, { 12, 3.5 }, { 21, 9 }, { 3, 9 } });
        poly({ { 6, 11.5 }, { 6, 17 } });
        poly({ { 10, 11.5 }, { 10, 17 } });
        poly({ { 14, 11.5 }, { 14, 17 } });
        poly({ { 18, 11.5 }, { 18, 17 } });
        poly({ { 3, 20 }, { 21, 20 } });
        break;
    case KorvoIcon::moreHoriz:
        dot(5.5, 12, 1.9);
        dot(12, 12, 1.9);
        dot(18.5, 12, 1.9);
        break;
    case KorvoIcon::moreVert:
        dot(12, 5.5, 1.9);
        dot(12, 12, 1.9);
        dot(12, 18.5, 1.9);
        break;
    case KorvoIcon::notes:
        poly({ { 4, 6 }, { 20, 6 } });
        poly({ { 4, 10.5 }, { 20, 10.5 } });
        poly({ { 4, 15 }, { 20, 15 } });
        poly({ { 4, 19.5 }, { 13, 19.5 } });
        break;
    case KorvoIcon::calculate:
        path.addRoundedRect(QRectF(4, 3, 16, 18), 2.5, 2.5);
        poly({ { 7.5, 7.5 }, { 16.5, 7.5 } });
        dot(8.5, 12.5, 1.1);
        dot(12, 12.5, 1.1);
        dot(15.5, 12.5, 1.1);
        dot(8.5, 16.5, 1.1);
        dot(12, 16.5, 1.1);
        dot(15.5, 16.5, 1.1);
        break;
    case KorvoIcon::copy:
        path.addRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        poly(
            { { 16, 5 }, { 16, 4.5 }, { 15, 3 }, { 5.5, 3 }, { 4, 4.5 }, { 4, 15 }, { 5.5, 16 }, { 6, 16 } });
        break;
    case KorvoIcon::remove:
        poly({ { 5, 12 }, { 19, 12 } });
        break;
    case KorvoIcon::inventory:
        poly({ { 3.5, 7.5 }, { 12, 3.5 }, { 20.5, 7.5 }, { 20.5, 16.5 }, { 12, 20.5 }, { 3.5, 16.5 },
            { 3.5, 7.5 } });
        poly({ { 3.5, 7.5 }, { 12, 11.5 }, { 20.5, 7.5 } });
        poly({ { 12, 11.5 }, { 12, 20.5 } });
        break;
    case KorvoIcon::pauseCircle:
        path.addEllipse(QPointF(12, 12), 9, 9);
        poly({ { 10, 8.5 }, { 10, 15.5 } });
        poly({ { 14, 8.5 }, { 14, 15.5 } });
        break;
    }
    painter.drawPath(path);
    painter.restore();
}

} // namespace korvo
