#include "features/invoices/presentation/widgets/desktop_pos/pos_search_field.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/pos_product_rules.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/products/data/product_stock_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvo {

// The drop-down under the field. Nothing in it takes the focus: presses land on rows that
// refuse it, so the field keeps the caret and every key.
class PosSearchResults : public QWidget {
public:
    explicit PosSearchResults(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("posSearchResults"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_StyledBackground, false);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(1, 8, 1, 8);
        column->setSpacing(0);
        scroll = new QScrollArea(this);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
        column->addWidget(scroll);
        content = new QWidget;
        content->setFocusPolicy(Qt::NoFocus);
        rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        scroll->setWidget(content);
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    }

    QScrollArea *scroll;
    QWidget *content;
    QVBoxLayout *rows;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        korvo_ui::paintShadows(p, QRectF(rect()).adjusted(2, 2, -2, -2), 16, { { 0x22000000, 4, 12 } });
        korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, c.surface, c.border);
    }
};

namespace {
namespace pos_search_field_cpp {

// One result, 58 px high: picture or icon square, name, stock, SKU and barcode, price chip.
class ResultRow : public QAbstractButton {
public:
    ResultRow(const db::Product &product, const ProductStatusStyle &status, const QString &stock,
        const pos_products::ResultPrice &price, QWidget *parent)
        : QAbstractButton(parent)
        , m_product(product)
        , m_status(status)
        , m_stock(stock)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(pos_products::kResultRowHeight);
        setMouseTracking(true);
        setObjectName(QStringLiteral("posResult_%1").arg(product.id));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12 + 40 + 10, 0, 12, 0);
        row->addStretch(1);
        auto *amount = new CurrencyText(price.amount, true, price.currency, true, this);
        amount->setStyleFn([] { return KorvoText::label(); });
        amount->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(amount);
    }
    bool highlighted = false;
    std::function<void()> onHover;

protected:
    void enterEvent(QEnterEvent *) override
    {
        if (onHover) {
            onHover();
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        if (highlighted) {
            QColor tint = c.accent;
            tint.setAlphaF(0.08);
            p.fillRect(rect(), tint);
            p.fillRect(korvo_ui::mirrored(this, QRectF(0, 0, 3, height())), c.accent);
        }
        p.fillRect(QRectF(0, height() - 1, width(), 1), c.divider);
        const QColor statusColor = ProductCardParts::stockColor(m_status);
        QColor square = statusColor;
        square.setAlphaF(0.10);
        const QRectF box = korvo_ui::mirrored(this, QRectF(12, 9, 40, 40));
        korvo_ui::paintBox(p, box, 10, square);
        paintIcon(p, KorvoIcon::inventory, box, 20, statusColor);
        const double x = 12 + 40 + 10;
        const double textWidth = width() - x - 120;
        const QString name
            = m_product.name.value_or(QString()).isEmpty() ? l10n::text(u"not_specified") : *m_product.name;
        korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(x, 8, textWidth, 20)), name,
            selectionTextStyle(13.5, 700, palette().color(QPalette::WindowText)), 1.0,
            Qt::AlignLeft | Qt::AlignVCenter);
        QString detail = m_stock;
        if (m_product.sku && !m_product.sku->isEmpty()) {
            detail += QStringLiteral("  ·  ") + *m_product.sku;
        }
        if (m_product.barcode && !m_product.barcode->isEmpty()) {
            detail += QStringLiteral("  ·  ") + *m_product.barcode;
        }
        korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(x, 30, textWidth, 18)), detail,
            selectionTextStyle(11, 700, statusColor), 1.0, Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    db::Product m_product;
    ProductStatusStyle m_status;
    QString m_stock;
};

QWidget *emptyBox(QWidget *content, int height)
{
    auto *box = new QWidget;
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedHeight(height);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace pos_search_field_cpp
} // namespace

PosProductSearchField::PosProductSearchField(
    InvoiceProductSelectionCubit &picker, Options options, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_options(std::move(options))
    , m_field(new PosTextField({ .icon = KorvoIcon::search,
                                   .hint = l10n::text(u"search_products"),
                                   .keyLabel = m_options.keyLabel,
                                   .height = m_options.height },
          this))
{
    setObjectName(QStringLiteral("posProductSearch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_field);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_field->lineEdit()->installEventFilter(this);
    connect(m_field, &PosTextField::edited, this, [this](const QString &text) { Q_EMIT changed(text); });
    connect(m_field, &PosTextField::cleared, this, [this] { Q_EMIT changed(QString()); });
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, [this] { syncOverlay(); });
    connect(&m_picker, &InvoiceProductSelectionCubit::stateChanged, this, &PosProductSearchField::onState);
}

PosProductSearchField::~PosProductSearchField()
{
    if (m_list) {
        delete m_list;
    }
}

QLineEdit *PosProductSearchField::lineEdit() const
{
    return m_field->lineEdit();
}

QWidget *PosProductSearchField::resultList() const
{
    return m_open ? m_list.data() : nullptr;
}

bool PosProductSearchField::shouldShow() const
{
    return lineEdit()->hasFocus() && !lineEdit()->text().trimmed().isEmpty();
}

void PosProductSearchField::syncOverlay()
{
    if (shouldShow() && !m_open) {
        open();
    } else if (!shouldShow() && m_open) {
        close();
    }
}

void PosProductSearchField::open()
{
    if (width() > 0) {
        m_fieldWidth = width();
    }
    m_highlight = 0;
    m_open = true;
    QWidget *host = window();
    if (!m_list) {
        m_list = new PosSearchResults(host);
        connect(m_list->scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PosProductSearchField::onListScroll);
    }
    m_field->setAccented(true);
    rebuildList();
    m_list->show();
    m_list->raise();
    Q_EMIT openChanged(true);
}

void PosProductSearchField::close()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    if (m_list) {
        m_list->hide();
    }
    m_field->setAccented(false);
    Q_EMIT openChanged(false);
}

void PosProductSearchField::place()
{
    if (!m_list || !window()) {
        return;
    }
    const QPoint topLeft = mapTo(window(), QPoint(0, height() + 8));
    const int contentHeight = std::min(m_contentHeight, pos_products::kResultListMaxHeight);
    m_list->setGeometry(topLeft.x(), topLeft.y(), m_fieldWidth, contentHeight + 16);
}

void PosProductSearchField::rebuildList()
{
    using namespace pos_search_field_cpp;
    if (!m_list) {
        return;
    }
    QVBoxLayout *rows = m_list->rows;
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const ProductSelectionState &state = m_picker.state();
    if (!state.isLoaded()) {
        m_results.clear();
        rows->addWidget(emptyBox(new KorvoSpinner(22, 2.5, QColor::fromRgba(KorvoColors::brand)), 96));
        m_contentHeight = 96;
        place();
        return;
    }
    const ProductSelectionLoaded &loaded = state.loaded;
    m_results = *loaded.products;
    if (m_results.empty()) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(8);
        auto *message = new QLabel(l10n::text(u"no_matching_products"));
        message->setObjectName(QStringLiteral("posNoResults"));
        message->setTextFormat(Qt::PlainText);
        column->addWidget(message, 0, Qt::AlignHCenter);
        if (m_options.onAddProduct) {
            QString name = lineEdit()->text().trimmed();
            const QString label
                = l10n::textNamed(QStringLiteral("add_as_new_product"), { { QStringLiteral("name"), name } });
            auto *button = new KorvoButton(label, KorvoButtonVariant::primary);
            button->setObjectName(QStringLiteral("posAddAsNewProduct"));
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QAbstractButton::clicked, this, &PosProductSearchField::addProduct);
            column->addWidget(button, 0, Qt::AlignHCenter);
        }
        m_contentHeight = m_options.onAddProduct ? 150 : 96;
        rows->addWidget(emptyBox(content, m_contentHeight));
        place();
        return;
    }
    m_highlight = pos_products::keptHighlight(m_highlight, int(m_results.size()));
    m_contentHeight = int(m_results.size()) * pos_products::kResultRowHeight;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < int(m_results.size()); ++i) {
        const db::Product &product = m_results[size_t(i)];
        StockStateInput input;
        input.quantity = loaded.stockByProductId.value(product.id, 0);
        if (loaded.expiryByProductId.contains(product.id)) {
            input.expiryDate = QDateTime(loaded.expiryByProductId.value(product.id), QTime(0, 0));
        }
        input.warningDays = loaded.expiryWarningDays;
        input.invoiceType = m_options.invoiceType;
        input.now = now;
        const ProductStatusStyle status = ProductStatusStyle::resolve(input);
        auto *row = new ResultRow(product, status, quantity_formatter::formatQuantity(input.quantity),
            pos_products::resultPrice(product, m_options.invoiceType), m_list->content);
        row->highlighted = i == m_highlight;
        row->onHover = [this, i] {
            if (m_highlight != i) {
                m_highlight = i;
                rebuildList();
            }
        };
        connect(row, &QAbstractButton::clicked, this, [this, product] { pick(product); });
        rows->addWidget(row);
    }
    if (loaded.isLoadingMore) {
        auto *more = new QWidget;
        auto *column = new QVBoxLayout(more);
        column->setContentsMargins(0, 8, 0, 8);
        column->addWidget(new KorvoSpinner(18, 2, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignHCenter);
        more->setFixedHeight(34);
        rows->addWidget(more);
        m_contentHeight += 34;
    }
    place();
}

void PosProductSearchField::onState(const ProductSelectionState &)
{
    if (m_open) {
        const int offset = m_list ? m_list->scroll->verticalScrollBar()->value() : 0;
        rebuildList();
        if (m_list) {
            m_list->scroll->verticalScrollBar()->setValue(offset);
        }
    }
}

bool PosProductSearchField::handleKey(int logicalKey, bool isRepeat)
{
    if (!m_open || isRepeat || !lineEdit()->hasFocus()) {
        return false;
    }
    switch (logicalKey) {
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_results.empty()) {
            return false;
        }
        pick(m_results[size_t(std::clamp(m_highlight, 0, int(m_results.size()) - 1))]);
        return true;
    default:
        return false;
    }
}

void PosProductSearchField::moveHighlight(int step)
{
    if (m_results.empty()) {
        return;
    }
    m_highlight = pos_products::movedHighlight(m_highlight, step, int(m_results.size()));
    const int offset = m_list ? m_list->scroll->verticalScrollBar()->value() : 0;
    rebuildList();
    if (!m_list) {
        return;
    }
    QScrollBar *bar = m_list->scroll->verticalScrollBar();
    bar->setValue(offset);
    const int target = int(pos_products::highlightScrollOffset(m_highlight, bar->maximum()));
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(120);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PosProductSearchField::pick(const db::Product &product)
{
    const db::Product picked = product;
    close();
    Q_EMIT selected(picked);
}

void PosProductSearchField::addProduct()
{
    const QString text = lineEdit()->text().trimmed();
    close();
    if (m_options.onAddProduct) {
        m_options.onAddProduct(text);
    }
}

void PosProductSearchField::onListScroll()
{
    if (!m_list) {
        return;
    }
    const QScrollBar *bar = m_list->scroll->verticalScrollBar();
    const ProductSelectionState &state = m_picker.state();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - pos_products::kResultsLoadMoreDistance
        && state.isLoaded() && state.loaded.hasMoreProducts && !state.loaded.isLoadingMore) {
        startDetached(m_picker.loadMoreProducts(), QStringLiteral("PosProductSearchField"));
    }
}

bool PosProductSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (handleKey(key->key(), key->isAutoRepeat())) {
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            syncOverlay();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PosProductSearchField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_open) {
        m_fieldWidth = width();
        place();
    }
}

} // namespace korvo
