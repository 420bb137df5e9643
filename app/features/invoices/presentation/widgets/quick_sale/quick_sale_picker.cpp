#include "features/invoices/presentation/widgets/quick_sale/quick_sale_picker.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace korvo {

namespace {
namespace quick_sale_picker_cpp {

QColor brand()
{
    return QColor::fromRgba(KorvoColors::brand);
}

QColor brandTint(double alpha)
{
    QColor c = brand();
    c.setAlphaF(alpha);
    return c;
}

// One entry of the list; the chosen one is tinted, bold and checked.
class OptionRow : public QAbstractButton {
public:
    OptionRow(const QString &label, bool selected, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_selected(selected)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return { 200, 48 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
        if (m_selected || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_selected ? brandTint(0.12) : KorvoColors::surface2());
            p.drawRoundedRect(box, 12, 12);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double checkRoom = m_selected ? 32 : 0;
        QRectF textBox = box.adjusted(14, 0, -14, 0);
        if (rtl) {
            textBox.setLeft(textBox.left() + checkRoom);
        } else {
            textBox.setRight(textBox.right() - checkRoom);
        }
        KorvoTextStyle style = KorvoText::body();
        if (m_selected) {
            style = style.withWeight(700).withColor(brand());
        } else {
            style = style.withColor(KorvoColors::ink());
        }
        p.setFont(style.font());
        p.setPen(style.qcolor());
        const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width()));
        p.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
        if (m_selected) {
            const QRectF mark = rtl ? QRectF(box.left() + 8, box.top(), 24, box.height())
                                    : QRectF(box.right() - 32, box.top(), 24, box.height());
            paintIcon(p, KorvoIcon::check, mark, 20, brand());
        }
    }

private:
    bool m_selected;
};

} // namespace quick_sale_picker_cpp
} // namespace

std::vector<QuickSaleOption> visibleQuickSaleOptions(
    const std::vector<QuickSaleOption> &options, const QString &query)
{
    if (query.isEmpty()) {
        return options;
    }
    std::vector<QuickSaleOption> kept;
    const QString wanted = query.toLower();
    for (const QuickSaleOption &o : options) {
        if (o.label.toLower().contains(wanted)) {
            kept.push_back(o);
        }
    }
    return kept;
}

QuickSalePickerTile::QuickSalePickerTile(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    setEnabled(m_options.interactive);
    setCursor(m_options.interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(m_options.label);
}

QSize QuickSalePickerTile::sizeHint() const
{
    return { 240, 58 };
}

void QuickSalePickerTile::paintEvent(QPaintEvent *)
{
    using namespace quick_sale_picker_cpp;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(KorvoColors::line(), 1));
    p.setBrush(KorvoColors::surface2());
    p.drawRoundedRect(box, 14, 14);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto mirrored = [&](const QRectF &r) {
        return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    const QRectF square = mirrored(QRectF(12, (height() - 34) / 2.0, 34, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(brandTint(0.12));
    p.drawRoundedRect(square, 10, 10);
    paintIcon(p, m_options.icon, square, 18, brand());

    if (m_options.interactive) {
        const QRectF chevron = mirrored(QRectF(width() - 36, 0, 24, height()));
        paintIcon(p, KorvoIcon::chevronDown, chevron, 20, KorvoColors::ink3());
    }

    const QRectF texts = mirrored(QRectF(58, 8, width() - 58 - 40, height() - 16));
    const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const KorvoTextStyle labelStyle = KorvoText::caption().withColor(KorvoColors::ink3());
    p.setFont(labelStyle.font());
    p.setPen(labelStyle.qcolor());
    const QRectF labelBox(texts.left(), texts.top(), texts.width(), texts.height() / 2);
    p.drawText(labelBox, Qt::AlignVCenter | side,
        p.fontMetrics().elidedText(m_options.label, Qt::ElideRight, int(labelBox.width())));
    const KorvoTextStyle valueStyle = KorvoText::body().withWeight(600).withColor(
        m_options.placeholder ? KorvoColors::ink3() : KorvoColors::ink());
    p.setFont(valueStyle.font());
    p.setPen(valueStyle.qcolor());
    const QRectF valueBox(texts.left(), texts.center().y(), texts.width(), texts.height() / 2);
    p.drawText(valueBox, Qt::AlignVCenter | side,
        p.fontMetrics().elidedText(m_options.value, Qt::ElideRight, int(valueBox.width())));
}

QuickSalePickerSheet::QuickSalePickerSheet(const QString &title, std::vector<QuickSaleOption> options,
    std::optional<qint64> selected, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selected(selected)
    , m_visible(m_options)
{
    setObjectName(QStringLiteral("quickSalePicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 26, 16, 12);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *heading = new KorvoLabel(title, [] { return KorvoText::h3().withSize(17).withWeight(700); });
    auto *close = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small);
    close->setLeadingIcon(KorvoIcon::close);
    close->setSquare(true);
    close->setToolTip(l10n::text(u"close"));
    m_close = close;
    header->addWidget(heading, 1);
    header->addWidget(close);
    column->addLayout(header);
    connect(close, &QAbstractButton::clicked, this, &QuickSalePickerSheet::closeRequested);

    if (m_options.size() >= kSearchFrom) {
        KorvoTextField::Options field;
        field.hintText = l10n::text(u"search");
        field.prefixIcon = KorvoIcon::search;
        m_search = new KorvoTextField(field);
        m_search->setObjectName(QStringLiteral("quickSalePickerSearch"));
        column->addWidget(m_search);
        connect(m_search, &KorvoTextField::textEdited, this, &QuickSalePickerSheet::setQuery);
        QPointer<KorvoTextField> focus(m_search);
        QTimer::singleShot(0, this, [focus] {
            if (focus) {
                focus->lineEdit()->setFocus();
            }
        });
    }

    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // setWidget turns the fill on; the sheet's own surface shows through.
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    renderRows();
}

void QuickSalePickerSheet::setQuery(const QString &query)
{
    m_visible = visibleQuickSaleOptions(m_options, query);
    renderRows();
}

QAbstractButton *QuickSalePickerSheet::rowAt(size_t index) const
{
    return index < m_rowButtons.size() ? m_rowButtons[index] : nullptr;
}

void QuickSalePickerSheet::renderRows()
{
    using namespace quick_sale_picker_cpp;
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rowButtons.clear();
    for (const QuickSaleOption &o : m_visible) {
        auto *row = new OptionRow(o.label, m_selected == o.value);
        const qint64 value = o.value;
        connect(row, &QAbstractButton::clicked, this, [this, value] { Q_EMIT picked(value); });
        m_rows->addWidget(row);
        m_rowButtons.push_back(row);
    }
    m_rows->addStretch(1);
}

QSize QuickSalePickerSheet::sizeHint() const
{
    const int header = 26 + 40 + 10 + (m_search ? 58 : 0) + 12;
    return { 420, header + int(std::max<size_t>(m_visible.size(), 1)) * 50 };
}

void QuickSalePickerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSheetFrame(painter, rect());
}

void keepQuickSaleSheetAtBottom(KorvoModal *modal, QWidget *sheet, double heightShare)
{
    keepAtBottom(modal, sheet, [heightShare](QWidget *layer, QWidget *content) {
        const int w = std::min(layer->width(), std::max(content->sizeHint().width(), 420));
        const int h = std::min(int(layer->height() * heightShare), content->sizeHint().height());
        content->setGeometry((layer->width() - w) / 2, layer->height() - h, w, h);
    });
}

KorvoModal *openQuickSalePicker(QWidget *anchor, std::vector<QuickSaleOption> options,
    std::optional<qint64> selected, const QString &title, std::function<void(std::optional<qint64>)> onResult)
{
    auto *sheet = new QuickSalePickerSheet(title, std::move(options), selected);
    KorvoModal *modal = KorvoModal::open(anchor, sheet, true);
    if (!modal) {
        delete sheet;
        return nullptr;
    }
    keepQuickSaleSheetAtBottom(modal, sheet, 0.7);
    const auto pick = deliverOnClose<qint64>(modal, std::move(onResult));
    QObject::connect(sheet, &QuickSalePickerSheet::picked, modal, [pick](qint64 value) { pick(value); });
    QObject::connect(sheet, &QuickSalePickerSheet::closeRequested, modal, dismissOf(modal));
    return modal;
}

QCoro::Task<std::optional<qint64>> showQuickSalePicker(
    QWidget *anchor, std::vector<QuickSaleOption> options, std::optional<qint64> selected, QString title)
{
    return awaitModal<qint64>([anchor, options = std::move(options), selected, title](
                                  std::function<void(std::optional<qint64>)> onResult) {
        return openQuickSalePicker(anchor, options, selected, title, std::move(onResult));
    });
}

} // namespace korvo
