#include "features/printing/presentation/widgets/invoice_template_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace korvo::printing {

InvoiceTemplatePreview::InvoiceTemplatePreview(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InvoiceTemplatePreview::setPage(InvoicePage page)
{
    m_page = std::move(page);
    capture();
    updateGeometry();
    update();
}

double InvoiceTemplatePreview::scale() const
{
    return m_page.view.width > 0 ? width() / m_page.view.width : 1.0;
}

double InvoiceTemplatePreview::pageHeight() const
{
    return m_page.view.root ? m_page.view.root->measure(m_page.view.width, m_page.view.context).height() : 0;
}

QSize InvoiceTemplatePreview::sizeHint() const
{
    return { static_cast<int>(std::ceil(m_page.view.width)), static_cast<int>(std::ceil(pageHeight())) };
}

int InvoiceTemplatePreview::heightForWidth(int width) const
{
    return m_page.view.width > 0 ? static_cast<int>(std::ceil(pageHeight() * width / m_page.view.width)) : 0;
}

void InvoiceTemplatePreview::capture()
{
    m_image = captureView(m_page.view, std::max(0.1, scale() * devicePixelRatioF()));
    m_image.setDevicePixelRatio(devicePixelRatioF());
}

void InvoiceTemplatePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    capture();
}

void InvoiceTemplatePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.drawImage(QPointF(0, 0), m_image);
    }
}

void InvoiceTemplatePreview::mousePressEvent(QMouseEvent *event)
{
    const double s = scale();
    const QPointF at = event->position() / (s > 0 ? s : 1.0);
    for (const InvoiceElementHit &hit : m_page.hits) {
        if (hit.rect.contains(at)) {
            Q_EMIT elementTapped(hit.elementId);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace korvo::printing
