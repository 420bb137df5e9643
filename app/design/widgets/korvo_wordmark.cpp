#include "design/widgets/korvo_wordmark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace korvo {

namespace {
namespace korvo_wordmark_cpp {

QFont wordmarkFont(double height)
{
    QFont font(QStringLiteral("Cairo"));
    font.setWeight(QFont::Black);
    font.setPixelSize(std::max(1, int(std::lround(height * 1.1))));
    font.setLetterSpacing(QFont::AbsoluteSpacing, height * 0.02);
    return font;
}

const QString &name()
{
    static const QString text = QStringLiteral("Korvo");
    return text;
}

} // namespace korvo_wordmark_cpp
} // namespace

double korvoWordmarkWidth(double height)
{
    return QFontMetricsF(korvo_wordmark_cpp::wordmarkFont(height))
        .horizontalAdvance(korvo_wordmark_cpp::name());
}

void paintKorvoWordmark(QPainter &painter, const QPointF &topLeft, double height, const QColor &color)
{
    painter.save();
    painter.setFont(korvo_wordmark_cpp::wordmarkFont(height));
    painter.setPen(color);
    // The name is Latin and reads left to right in every language.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(
        QRectF(topLeft.x(), topLeft.y() - height * 0.3, korvoWordmarkWidth(height) + 2, height * 1.6),
        Qt::AlignLeft | Qt::AlignVCenter, korvo_wordmark_cpp::name());
    painter.restore();
}

KorvoWordmark::KorvoWordmark(double height, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KorvoWordmark::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize KorvoWordmark::sizeHint() const
{
    return { int(std::ceil(korvoWordmarkWidth(m_height))) + 2, int(std::ceil(m_height)) };
}

void KorvoWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintKorvoWordmark(painter, QPointF(0, 0), m_height, m_color);
}

} // namespace korvo
