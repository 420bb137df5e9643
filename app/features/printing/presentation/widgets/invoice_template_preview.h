#pragma once

#include "features/printing/data/invoice_template_renderer.h"

#include <QImage>
#include <QWidget>

namespace korvo::printing {

// The template editor's live preview: the printed page itself (captured, so text sits exactly
// as on paper), scaled to the widget's width. A press anywhere inside an element's frame,
// empty parts beside a short text included, selects that element.
class InvoiceTemplatePreview : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceTemplatePreview(QWidget *parent = nullptr);

    // A page from InvoiceTemplateRenderer::renderEditable.
    void setPage(InvoicePage page);
    const InvoicePage &page() const { return m_page; }
    // Page units per widget pixel at the current width.
    double scale() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void elementTapped(const QString &elementId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double pageHeight() const;
    void capture();

    InvoicePage m_page;
    QImage m_image;
};

} // namespace korvo::printing
