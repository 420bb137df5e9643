#include "design/components/korvo_search_menu.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace korvo_search_menu_detail {

constexpr int kFaceHeight = 44;

// Rows are rebuilt on every edit of the search text: the old ones go at once from the layout
// and later from memory, since one of them may be handling the click that rebuilt them.
void dropRows(QVBoxLayout *layout, QList<QWidget *> &rows)
{
    for (QWidget *row : rows) {
        layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows.clear();
}

} // namespace korvo_search_menu_detail
} // namespace

KorvoMenuRow::KorvoMenuRow(QWidget *parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
    , m_accent(QColor::fromRgba(0xFF4169E1))
{
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(10);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KorvoMenuRow::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void KorvoMenuRow::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

void KorvoMenuRow::setDividerBelow(bool divider)
{
    m_divider = divider;
    const QMargins margins = m_row->contentsMargins();
    m_row->setContentsMargins(margins.left(), margins.top(), margins.right(), divider ? 10 : 8);
    update();
}

QSize KorvoMenuRow::sizeHint() const
{
    return m_row->sizeHint().expandedTo(QSize(0, 40));
}

void KorvoMenuRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, m_divider ? -4 : -2);
    if (m_highlighted) {
        korvo_ui::paintBox(painter, box, 8, KorvoColors::withOpacity(m_accent, 0.12));
    } else if (m_hovered || hasFocus()) {
        korvo_ui::paintBox(painter, box, 8, KorvoColors::surface2());
    }
    if (m_divider) {
        painter.setPen(QPen(KorvoColors::line(), 1));
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

void KorvoMenuRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KorvoMenuRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

KorvoSearchList::KorvoSearchList(Options options, RowsFn rows, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_rowsFn(std::move(rows))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (m_options.searchable) {
        auto *searchRow = new QHBoxLayout;
        searchRow->setContentsMargins(8, 8, 8, 0);
        searchRow->setSpacing(6);
        KorvoTextField::Options fieldOptions;
        fieldOptions.hintText = m_options.searchHint;
        fieldOptions.prefixIcon = KorvoIcon::search;
        m_search = new KorvoTextField(fieldOptions, this);
        m_search->setObjectName(QStringLiteral("menuSearch"));
        searchRow->addWidget(m_search, 1);
        if (m_options.searchTrailing) {
            searchRow->addWidget(m_options.searchTrailing);
        }
        column->addLayout(searchRow);
        connect(m_search, &KorvoTextField::textEdited, this, [this] { rebuild(); });
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 4, 0, 4);
    m_columnLayout->setSpacing(0);
    m_columnLayout->addStretch();
    m_scroll->setWidget(m_column);
    // setWidget fills the column with the window colour; the menu's surface shows through.
    m_column->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRowsNearTheEnd(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeRowsNearTheEnd(); });
    rebuild();
}

QString KorvoSearchList::searchText() const
{
    return m_search ? m_search->text() : QString();
}

void KorvoSearchList::setSearchText(const QString &text)
{
    if (m_search) {
        m_search->setText(text);
    }
    rebuild();
}

void KorvoSearchList::rebuild()
{
    korvo_search_menu_detail::dropRows(m_columnLayout, m_rows);
    m_builders = m_rowsFn ? m_rowsFn(searchText()) : QList<RowBuilder>();
    m_scroll->verticalScrollBar()->setValue(0);
    makeRows(kPageRows);
    updateGeometry();
    // A floating menu follows the height of its rows.
    if (auto *floating = qobject_cast<KorvoFloatingPanel *>(parentWidget())) {
        floating->place();
    }
}

void KorvoSearchList::makeRows(int count)
{
    const int end = std::min(int(m_builders.size()), int(m_rows.size()) + count);
    for (int at = int(m_rows.size()); at < end; ++at) {
        QWidget *row = m_builders[at]();
        m_columnLayout->insertWidget(at, row);
        m_rows.append(row);
    }
}

void KorvoSearchList::makeRowsNearTheEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (m_rows.size() < m_builders.size() && bar->maximum() - bar->value() < 200) {
        makeRows(kPageRows);
    }
}

void KorvoSearchList::setMaxHeight(int maxHeight)
{
    m_options.maxHeight = maxHeight;
    updateGeometry();
}

QSize KorvoSearchList::sizeHint() const
{
    int height = m_columnLayout->sizeHint().height();
    if (m_search) {
        height += m_search->sizeHint().height() + 14;
    }
    return { 240, std::min(height + 2, m_options.maxHeight) };
}

KorvoFloatingPanel::KorvoFloatingPanel(QWidget *window, QWidget *field, QWidget *panel, Placement placement)
    : QWidget(window)
    , m_field(field)
    , m_panel(panel)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("korvoFloatingPanel"));
    panel->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());
    place();
    show();
    raise();
    panel->show();
}

KorvoFloatingPanel *KorvoFloatingPanel::open(QWidget *field, QWidget *panel, Placement placement)
{
    QWidget *window = field ? field->window() : nullptr;
    if (!window) {
        delete panel;
        return nullptr;
    }
    return new KorvoFloatingPanel(window, field, panel, placement);
}

bool KorvoFloatingPanel::opensUp(const QWidget *field, int needed)
{
    const QWidget *window = field->window();
    const int bottom = field->mapTo(window, QPoint(0, field->height())).y();
    return window->height() - bottom < needed;
}

void KorvoFloatingPanel::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    hide();
    // The keyboard goes back to the field that opened the menu.
    if (m_field) {
        m_field->setFocus(Qt::PopupFocusReason);
    }
    Q_EMIT closed();
    deleteLater();
}

QRect KorvoFloatingPanel::panelGeometry() const
{
    return m_panel->geometry();
}

void KorvoFloatingPanel::place()
{
    if (!m_field || m_closed) {
        return;
    }
    QWidget *window = parentWidget();
    const QPoint topLeft = m_field->mapTo(window, QPoint(0, 0));
    const int height = std::min(m_panel->sizeHint().height(), m_placement.maxHeight);
    const int y = m_placement.openUp ? topLeft.y() - m_placement.gap - height
                                     : topLeft.y() + m_field->height() + m_placement.gap;
    m_panel->setGeometry(topLeft.x(), y, m_placement.width, height);
}

bool KorvoFloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return false;
}

void KorvoFloatingPanel::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        close();
    }
}

void KorvoFloatingPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KorvoFloatingPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFloatingFrame(painter, QRectF(m_panel->geometry()));
}

void paintFloatingFrame(QPainter &painter, const QRectF &rect)
{
    korvo_ui::paintShadows(painter, rect, 12, { { 0x22000000, 4, 14 } });
    korvo_ui::paintBox(painter, rect, 12, KorvoColors::surface(), KorvoColors::line());
}

KorvoSearchableDropdown::KorvoSearchableDropdown(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
    , m_face(new QWidget(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 10, 0);
    layout->setSpacing(8);
    layout->addWidget(m_face, 1);
    layout->addWidget(new KorvoIconView(
        KorvoIcon::chevronDown, 18, [] { return KorvoColors::ink3(); }, this));
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    new QHBoxLayout(m_face);
    m_face->layout()->setContentsMargins(0, 0, 0, 0);
    connect(this, &QAbstractButton::clicked, this, [this] { isOpen() ? close() : open(); });
    rebuildFace();
}

KorvoSearchableDropdown::~KorvoSearchableDropdown()
{
    // The menu lives on the window; its rows call back into this button.
    close();
}

void KorvoSearchableDropdown::setOptions(Options options)
{
    m_options = std::move(options);
    rebuildFace();
    if (m_menu) {
        m_menu->rebuild();
    }
}

void KorvoSearchableDropdown::rebuildFace()
{
    auto *row = static_cast<QHBoxLayout *>(m_face->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    for (const Entry &entry : m_options.entries) {
        if (entry.value == m_options.value && entry.build) {
            entry.build(row, true);
            return;
        }
    }
    row->addWidget(
        new KorvoLabel(m_options.hint, [] { return KorvoText::body().withColor(KorvoColors::ink4()); }));
}

bool KorvoSearchableDropdown::showsHint() const
{
    for (const Entry &entry : m_options.entries) {
        if (entry.value == m_options.value) {
            return false;
        }
    }
    return true;
}

QList<KorvoSearchList::RowBuilder> KorvoSearchableDropdown::menuRows(const QString &search)
{
    QList<KorvoSearchList::RowBuilder> rows;
    m_shown.clear();
    for (qsizetype at = 0; at < m_options.entries.size(); ++at) {
        const Entry &entry = m_options.entries[at];
        if (!search.isEmpty() && m_options.match && !m_options.match(entry.value, search)) {
            continue;
        }
        // By position: new options rebuild the menu, so the builders never outlive them.
        rows.append([this, at]() -> QWidget * {
            const Entry &shown = m_options.entries[at];
            auto *row = new KorvoMenuRow;
            row->setAccent(m_options.accent);
            row->setHighlighted(shown.value == m_options.value);
            if (shown.build) {
                shown.build(row->row(), false);
            }
            const QVariant value = shown.value;
            connect(row, &QAbstractButton::clicked, this, [this, value] {
                close();
                Q_EMIT changed(value);
            });
            return row;
        });
        m_shown.append(entry.value);
    }
    return rows;
}

QList<QVariant> KorvoSearchableDropdown::shownValues() const
{
    return m_menu ? m_shown : QList<QVariant>();
}

void KorvoSearchableDropdown::open()
{
    if (isOpen()) {
        return;
    }
    KorvoSearchList::Options listOptions;
    listOptions.searchHint = m_options.searchHint;
    listOptions.accent = m_options.accent;
    if (m_options.showClear) {
        auto *clear = new KorvoMenuRow;
        clear->setObjectName(QStringLiteral("menuClear"));
        clear->row()->setContentsMargins(8, 8, 8, 8);
        clear->row()->addWidget(new KorvoIconView(KorvoIcon::close, 18, [] { return KorvoColors::ink3(); }));
        connect(clear, &QAbstractButton::clicked, this, [this] {
            close();
            Q_EMIT clearRequested();
        });
        listOptions.searchTrailing = clear;
    }
    auto *menu = new KorvoSearchList(listOptions, [this](const QString &search) { return menuRows(search); });
    m_menu = menu;
    KorvoFloatingPanel::Placement placement;
    placement.openUp = KorvoFloatingPanel::opensUp(this);
    placement.width = width();
    m_floating = KorvoFloatingPanel::open(this, menu, placement);
    if (!m_floating) {
        return;
    }
    connect(m_floating, &KorvoFloatingPanel::closed, this, [this] {
        // Closing the menu forgets its search text.
        m_menu = nullptr;
        m_floating = nullptr;
        m_shown.clear();
        update();
    });
    menu->searchField()->lineEdit()->setFocus(Qt::PopupFocusReason);
    update();
}

void KorvoSearchableDropdown::close()
{
    if (m_floating) {
        m_floating->close();
    }
}

QSize KorvoSearchableDropdown::sizeHint() const
{
    return { 220, std::max(korvo_search_menu_detail::kFaceHeight, m_face->sizeHint().height() + 8) };
}

void KorvoSearchableDropdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool open = isOpen();
    korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, KorvoColors::surface(),
        open || hasFocus() ? m_options.accent : KorvoColors::line(), open ? 2.0 : 1.0);
}

} // namespace korvo
