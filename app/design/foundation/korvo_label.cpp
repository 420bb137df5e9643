#include "design/foundation/korvo_label.h"

#include "design/foundation/korvo_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace korvo {

KorvoLabel::KorvoLabel(const QString &text, StyleFn style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(std::move(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KorvoLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void KorvoLabel::setStyleFn(StyleFn style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

void KorvoLabel::setWrap(bool wrap, int maxLines)
{
    m_wrap = wrap;
    m_maxLines = maxLines;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void KorvoLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

double KorvoLabel::scale() const
{
    return m_scaled ? KorvoTextScale::fontScale(this) : 1.0;
}

QSize KorvoLabel::sizeHint() const
{
    const KorvoTextStyle s = style();
    const double w = korvo_ui::textWidth(m_text, s, scale()) + 2;
    if (m_wrap) {
        return QSize(
            static_cast<int>(std::min(w, 420.0)), heightForWidth(static_cast<int>(std::min(w, 420.0))));
    }
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(s.lineHeightPx(scale()))));
}

QSize KorvoLabel::minimumSizeHint() const
{
    const KorvoTextStyle s = style();
    return QSize(m_wrap ? 40 : 16, static_cast<int>(std::ceil(s.lineHeightPx(scale()))));
}

int KorvoLabel::heightForWidth(int width) const
{
    const KorvoTextStyle s = style();
    const QFontMetricsF metrics(s.font(scale()));
    const QRectF bound
        = metrics.boundingRect(QRectF(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, m_text);
    int lines = std::max(1, static_cast<int>(std::round(bound.height() / metrics.lineSpacing())));
    if (m_maxLines > 0) {
        lines = std::min(lines, m_maxLines);
    }
    return static_cast<int>(std::ceil(lines * s.lineHeightPx(scale())));
}

void KorvoLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KorvoTextStyle s = style();
    if (!m_wrap) {
        korvo_ui::drawText(painter, QRectF(rect()), m_text, s, scale(), m_alignment);
        return;
    }
    const QFont font = s.font(scale());
    painter.setFont(font);
    painter.setPen(s.qcolor());
    QTextLayout layout(m_text, font);
    QTextOption option(QStyle::visualAlignment(layoutDirection(), m_alignment & Qt::AlignHorizontal_Mask)
        | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    const double lineHeight = s.lineHeightPx(scale());
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    double y = 0;
    int count = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width());
        ++count;
        const bool last = m_maxLines > 0 && count == m_maxLines;
        if (last && line.textStart() + line.textLength() < m_text.size()) {
            layout.endLayout();
            const QString rest = metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width());
            const QRectF r(0, y, width(), lineHeight);
            painter.drawText(r, static_cast<int>(option.alignment() | Qt::AlignVCenter), rest);
            return;
        }
        line.setPosition(QPointF(0, y + (lineHeight - metrics.height()) / 2));
        y += lineHeight;
        if (last) {
            break;
        }
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace korvo
