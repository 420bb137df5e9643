#include "features/invoices/presentation/widgets/sheet_modal.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_dialog.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace sheet_modal_cpp {

class BottomPlacer : public QObject {
public:
    BottomPlacer(QWidget *layer, QWidget *sheet, std::function<void(QWidget *, QWidget *)> place)
        : QObject(sheet)
        , m_layer(layer)
        , m_sheet(sheet)
        , m_place(std::move(place))
    {
        layer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_layer && event->type() == QEvent::Resize) {
            // After the layer has centred it.
            QTimer::singleShot(0, m_sheet, [layer = m_layer, sheet = m_sheet, place = m_place] {
                if (layer) {
                    place(layer, sheet);
                }
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_layer;
    QWidget *m_sheet;
    std::function<void(QWidget *, QWidget *)> m_place;
};

} // namespace sheet_modal_cpp
} // namespace

void keepAtBottom(
    KorvoModal *modal, QWidget *sheet, std::function<void(QWidget *layer, QWidget *sheet)> place)
{
    place(modal, sheet);
    new sheet_modal_cpp::BottomPlacer(modal, sheet, std::move(place));
}

KorvoModal *openSheetModal(QWidget *anchor, QWidget *content, int minWidth)
{
    KorvoModal *modal = KorvoModal::open(anchor, content, true);
    if (!modal) {
        delete content;
        return nullptr;
    }
    keepAtBottom(modal, content, [minWidth](QWidget *layer, QWidget *sheet) {
        const QSize hint = sheet->sizeHint();
        const int w = std::min(layer->width(), std::max(hint.width(), minWidth));
        const int h = std::min(
            layer->height() - 24, sheet->hasHeightForWidth() ? sheet->heightForWidth(w) : hint.height());
        sheet->setGeometry((layer->width() - w) / 2, layer->height() - h, w, h);
    });
    return modal;
}

void paintSheetFrame(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the top corners are rounded: the bottom edge runs past the window.
    path.addRoundedRect(QRectF(rect).adjusted(0, 0, 0, 20), 20, 20);
    painter.fillPath(path, KorvoColors::surface());
    painter.setPen(Qt::NoPen);
    painter.setBrush(KorvoColors::lineStrong());
    painter.drawRoundedRect(QRectF(rect.x() + (rect.width() - 40) / 2.0, rect.y() + 10, 40, 4), 2, 2);
    painter.restore();
}

void refitModal(QWidget *inside)
{
    KorvoModal *modal = nullptr;
    for (QWidget *w = inside; w; w = w->parentWidget()) {
        if ((modal = qobject_cast<KorvoModal *>(w))) {
            break;
        }
    }
    if (!modal || !modal->content()) {
        return;
    }
    QWidget *content = modal->content();
    if (QLayout *layout = content->layout()) {
        layout->activate();
    }
    const QRect was = content->geometry();
    const int w = was.width();
    const int wanted
        = content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
    const int h = std::min(std::max(wanted, content->minimumSizeHint().height()), modal->height() - 24);
    if (h == was.height()) {
        return;
    }
    const bool onBottom = was.bottom() >= modal->height() - 1;
    const int y = onBottom ? modal->height() - h : (modal->height() - h) / 2;
    content->setGeometry(was.x(), y, w, h);
}

SheetFrame::SheetFrame(QWidget *header, QWidget *body, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(12);
    if (header) {
        column->addWidget(header);
    }
    column->addWidget(body, 1);
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSheetFrame(painter, rect());
}

KorvoModal *openDialogCard(QWidget *anchor, KorvoDialogCard::Options options)
{
    auto *card = new KorvoDialogCard(std::move(options));
    KorvoModal *modal = KorvoModal::open(anchor, card, true);
    if (!modal) {
        delete card;
        return nullptr;
    }
    QPointer<KorvoModal> guard(modal);
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    return modal;
}

bool prefersSheet(const QWidget *anchor)
{
    const QWidget *window = anchor ? anchor->window() : nullptr;
    return window && window->width() < 600;
}

} // namespace korvo
