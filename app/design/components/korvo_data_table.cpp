#include "design/components/korvo_data_table.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_chips.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"

#include <QBoxLayout>
#include <QHashFunctions>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace korvo {

namespace {
namespace korvo_data_table {

constexpr double kCheckColumn = 44;

KorvoTextStyle headerStyle()
{
    KorvoTextStyle s
        = KorvoText::body().withSize(11.5).withWeight(600).withLineHeight(1.0).withColor(KorvoColors::ink3());
    s.letterSpacing = 0.46;
    return s;
}

KorvoTextStyle cellStyle(const KorvoTableMetrics &m)
{
    return KorvoText::body().withSize(m.fontSize).withLineHeight(1.35).withColor(KorvoColors::ink2());
}

void paintCheck(QPainter &painter, const QRectF &cell, KorvoCheckState state)
{
    korvo_ui::paintTickBox(painter, QRectF(cell.center().x() - 8, cell.center().y() - 8, 16, 16),
        state != KorvoCheckState::none, state == KorvoCheckState::some);
}

} // namespace korvo_data_table
} // namespace

KorvoTableMetrics KorvoTableMetrics::of(KorvoTableDensity density)
{
    switch (density) {
    case KorvoTableDensity::compact:
        return { 34, 34, 12, 6, 12 };
    case KorvoTableDensity::spacious:
        return { 56, 48, 20, 16, 14 };
    case KorvoTableDensity::comfortable:
        break;
    }
    return { 44, 40, 16, 10, 13 };
}

KorvoColumn KorvoColumn::textColumn(const QString &label, std::function<QString(int)> textOf, int flex,
    bool numeric, std::function<QVariant(int)> sortValue, bool sortable, std::optional<double> width)
{
    KorvoColumn c;
    c.label = label;
    c.text = textOf;
    c.flex = flex;
    c.numeric = numeric;
    c.sortable = sortable;
    c.width = width;
    if (sortValue) {
        c.sortValue = std::move(sortValue);
    } else if (sortable) {
        c.sortValue = [textOf](int row) { return QVariant(textOf(row)); };
    }
    return c;
}

// The drawn parts of the table; a friend so that they read its state directly.
class KorvoTableParts {
public:
    struct Span {
        double x, w;
    };

    // Horizontal spans of the check column, each column and the actions slot, left to right
    // in reading order, then mirrored for right-to-left.
    static QList<Span> spans(const KorvoDataTable *t, double width)
    {
        const auto &o = t->m_options;
        double fixed = o.selectable ? korvo_data_table::kCheckColumn : 0;
        fixed += o.rowActions ? o.actionsWidth : 0;
        int flexTotal = 0;
        for (const KorvoColumn &c : o.columns) {
            if (c.width) {
                fixed += *c.width;
            } else {
                flexTotal += std::max(1, c.flex);
            }
        }
        const double free = std::max(0.0, width - fixed);
        QList<Span> result;
        double x = 0;
        auto add = [&](double w) {
            result.append({ x, w });
            x += w;
        };
        if (o.selectable) {
            add(korvo_data_table::kCheckColumn);
        } else {
            result.append({ 0, 0 });
        }
        for (const KorvoColumn &c : o.columns) {
            add(c.width ? *c.width : (flexTotal ? free * std::max(1, c.flex) / flexTotal : 0));
        }
        if (o.rowActions) {
            add(o.actionsWidth);
        } else {
            result.append({ x, 0 });
        }
        if (t->layoutDirection() == Qt::RightToLeft) {
            for (Span &s : result) {
                s.x = width - s.x - s.w;
            }
        }
        return result;
    }

    static Qt::Alignment alignmentOf(const KorvoColumn &c)
    {
        if (c.numeric) {
            return Qt::AlignRight | Qt::AlignVCenter; // the end in the reading direction
        }
        return (c.centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    class Header : public QWidget {
    public:
        explicit Header(KorvoDataTable *t)
            : QWidget(t)
            , m_t(t)
        {
            setMouseTracking(true);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), KorvoColors::surface3());
            painter.fillRect(QRectF(0, height() - 1, width(), 1), KorvoColors::line());
            const auto s = spans(m_t, width());
            const auto &o = m_t->m_options;
            const KorvoTableMetrics m = KorvoTableMetrics::of(m_t->m_density);
            if (o.selectable) {
                korvo_data_table::paintCheck(
                    painter, QRectF(s[0].x, 0, s[0].w, height() - 1), m_t->headerCheckState());
            }
            const double scale = KorvoTextScale::fontScale(this);
            for (int i = 0; i < o.columns.size(); ++i) {
                const KorvoColumn &c = o.columns.at(i);
                QRectF cell(s[i + 1].x, 0, s[i + 1].w, height() - 1);
                if (c.sortable && i == m_hover) {
                    painter.fillRect(cell, KorvoColors::bgSunken());
                }
                cell.adjust(m.cellPaddingX, 0, -m.cellPaddingX, 0);
                QRectF text = cell;
                if (c.sortable) {
                    const double label
                        = korvo_ui::textWidth(c.label.toUpper(), korvo_data_table::headerStyle(), scale);
                    const bool rtl = layoutDirection() == Qt::RightToLeft;
                    const bool atEnd = c.numeric;
                    // The indicator follows the label in reading order.
                    double start;
                    if (c.numeric) {
                        start = rtl ? cell.left() : cell.right() - label - 17;
                    } else if (c.centered) {
                        start = cell.center().x() - (label + 17) / 2;
                    } else {
                        start = rtl ? cell.right() - label - 17 : cell.left();
                    }
                    Q_UNUSED(atEnd);
                    const QRectF indicator(rtl ? start : start + label + 4, 0, 13, height());
                    const bool active = m_t->m_sortColumn == i;
                    const KorvoIcon icon = active
                        ? (m_t->m_ascending ? KorvoIcon::arrowUp : KorvoIcon::arrowDown)
                        : KorvoIcon::unfoldMore;
                    paintIcon(painter, icon, indicator, active ? 12 : 13,
                        active ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::ink4());
                    text = QRectF(rtl ? start + 17 : start, 0, label + 1, height());
                    korvo_ui::drawText(painter, text, c.label.toUpper(), korvo_data_table::headerStyle(),
                        scale, Qt::AlignVCenter | Qt::AlignLeft);
                    continue;
                }
                korvo_ui::drawText(
                    painter, text, c.label.toUpper(), korvo_data_table::headerStyle(), scale, alignmentOf(c));
            }
        }
        void mouseMoveEvent(QMouseEvent *event) override
        {
            const int column = columnAt(event->position().x());
            const bool sortable = column >= 0 && m_t->m_options.columns.at(column).sortable;
            const bool onCheck = m_t->m_options.selectable && column == -2;
            setCursor(sortable || onCheck ? Qt::PointingHandCursor : Qt::ArrowCursor);
            const int hover = sortable ? column : -1;
            if (hover != m_hover) {
                m_hover = hover;
                update();
            }
        }
        void leaveEvent(QEvent *) override
        {
            m_hover = -1;
            update();
        }
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            const int column = columnAt(event->position().x());
            if (column == -2) {
                m_t->toggleAll();
            } else if (column >= 0 && m_t->m_options.columns.at(column).sortable) {
                m_t->sortBy(column);
            }
        }

    public:
        // Column index, -2 for the check column, -1 elsewhere.
        int columnAt(double x) const
        {
            const auto s = spans(m_t, width());
            if (m_t->m_options.selectable && x >= s[0].x && x < s[0].x + s[0].w) {
                return -2;
            }
            for (int i = 0; i < m_t->m_options.columns.size(); ++i) {
                if (x >= s[i + 1].x && x < s[i + 1].x + s[i + 1].w) {
                    return i;
                }
            }
            return -1;
        }

    private:
        KorvoDataTable *m_t;
        int m_hover = -1;
    };

    class Body : public QWidget {
    public:
        explicit Body(KorvoDataTable *t, QWidget *parent)
            : QWidget(parent)
            , m_t(t)
        {
            setMouseTracking(true);
        }
        int rowAt(double y) const
        {
            const int index = static_cast<int>(y / m_t->rowHeight());
            return index >= 0 && index < m_t->pageRows().size() ? index : -1;
        }

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), KorvoColors::surface());
            const auto &o = m_t->m_options;
            const KorvoTableMetrics m = KorvoTableMetrics::of(m_t->m_density);
            const auto s = spans(m_t, width());
            const double h = m_t->rowHeight();
            const double scale = KorvoTextScale::fontScale(this);
            if (o.loading) {
                for (int r = 0; r < 6; ++r) {
                    const QRectF row(0, r * h, width(), h);
                    painter.fillRect(QRectF(0, row.bottom() - 1, width(), 1), KorvoColors::lineSoft());
                    for (int i = 0; i < o.columns.size(); ++i) {
                        const QRectF bar(s[i + 1].x + m.cellPaddingX, row.center().y() - 6,
                            std::max(0.0, s[i + 1].w - 2 * m.cellPaddingX), 12);
                        korvo_ui::paintBox(painter, bar, 5, KorvoColors::surface3());
                    }
                }
                return;
            }
            const QList<int> rows = m_t->pageRows();
            const int first = std::max(0, static_cast<int>(event->rect().top() / h));
            const int last
                = std::min(static_cast<int>(rows.size()) - 1, static_cast<int>(event->rect().bottom() / h));
            const KorvoTextStyle cell = korvo_data_table::cellStyle(m);
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            for (int index = first; index <= last; ++index) {
                const int row = rows.at(index);
                const QRectF rect(0, index * h, width(), h);
                const bool selected = m_t->m_selected.contains(m_t->idOf(row));
                const bool hovered = index == m_t->m_hoverRow;
                QColor bg = selected && hovered ? KorvoColors::brand100()
                    : selected || hovered       ? KorvoColors::brand50()
                    : index % 2 == 1            ? KorvoColors::surface2()
                                                : KorvoColors::surface();
                painter.fillRect(rect, bg);
                if (index < rows.size() - 1) {
                    painter.fillRect(QRectF(0, rect.bottom() - 1, width(), 1), KorvoColors::lineSoft());
                }
                if (selected) {
                    painter.fillRect(QRectF(rtl ? width() - 2 : 0, rect.top(), 2, h),
                        QColor::fromRgba(KorvoColors::brand));
                }
                if (o.selectable) {
                    korvo_data_table::paintCheck(painter, QRectF(s[0].x, rect.top(), s[0].w, h),
                        selected ? KorvoCheckState::all : KorvoCheckState::none);
                }
                for (int i = 0; i < o.columns.size(); ++i) {
                    const KorvoColumn &c = o.columns.at(i);
                    const QRectF r(
                        s[i + 1].x + m.cellPaddingX, rect.top(), s[i + 1].w - 2 * m.cellPaddingX, h);
                    if (c.text) {
                        korvo_ui::drawText(painter, r, c.text(row),
                            c.numeric ? KorvoText::tabular(cell) : cell, scale, alignmentOf(c));
                    }
                }
            }
        }
        void mouseMoveEvent(QMouseEvent *event) override { setHover(rowAt(event->position().y())); }
        void leaveEvent(QEvent *) override
        {
            if (m_t->m_actions && m_t->m_actions->underMouse()) {
                return;
            }
            setHover(-1);
        }
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            const int index = rowAt(event->position().y());
            if (index < 0 || event->button() != Qt::LeftButton) {
                return;
            }
            const int row = m_t->pageRows().at(index);
            const auto s = spans(m_t, width());
            const double x = event->position().x();
            if (m_t->m_options.selectable && x >= s[0].x && x < s[0].x + s[0].w) {
                m_t->toggleRow(row);
                return;
            }
            if (m_t->m_options.rowTappable) {
                Q_EMIT m_t->rowTapped(row);
            }
        }

    public:
        void setHover(int index)
        {
            if (index == m_t->m_hoverRow) {
                return;
            }
            m_t->m_hoverRow = index;
            setCursor(index >= 0 && m_t->m_options.rowTappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
            delete m_t->m_actions;
            m_t->m_actions = nullptr;
            const auto &o = m_t->m_options;
            if (index >= 0 && o.rowActions) {
                QWidget *actions = o.rowActions(m_t->pageRows().at(index));
                if (actions) {
                    const KorvoTableMetrics m = KorvoTableMetrics::of(m_t->m_density);
                    const auto s = spans(m_t, width());
                    const Span slot = s.last();
                    auto *holder = new QWidget(this);
                    auto *layout = new QHBoxLayout(holder);
                    layout->setContentsMargins(
                        static_cast<int>(m.cellPaddingX), 0, static_cast<int>(m.cellPaddingX), 0);
                    layout->addStretch();
                    layout->addWidget(actions);
                    holder->setGeometry(
                        QRectF(slot.x, index * m_t->rowHeight(), slot.w, m_t->rowHeight()).toRect());
                    holder->show();
                    m_t->m_actions = holder;
                }
            }
            update();
        }

    private:
        KorvoDataTable *m_t;
    };

    class Footer : public QWidget {
    public:
        explicit Footer(KorvoDataTable *t)
            : QWidget(t)
            , m_t(t)
        {
            setMouseTracking(true);
            setFixedHeight(static_cast<int>(30 * KorvoTextScale::fontScale(this) + 21));
        }
        struct Button {
            QRectF rect;
            int page; // target page
            QString label;
            KorvoIcon icon;
            bool enabled, active, gap;
        };
        QList<Button> buttons() const
        {
            const double scale = KorvoTextScale::fontScale(this);
            const double h = 30 * scale;
            const int count = m_t->pageCount();
            const int page = m_t->m_page;
            QList<Button> list;
            list.append({ {}, page - 1, {}, KorvoIcon::chevronLeft, page > 0, false, false });
            for (int token : KorvoDataTable::pageTokens(page, count)) {
                if (token < 0) {
                    list.append({ {}, -1, QStringLiteral("…"), KorvoIcon::none, false, false, true });
                } else {
                    list.append({ {}, token, QString::number(token + 1), KorvoIcon::none, true, token == page,
                        false });
                }
            }
            list.append({ {}, page + 1, {}, KorvoIcon::chevronRight, page < count - 1, false, false });
            // Laid out from the end edge backwards.
            double x = width() - 16;
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const KorvoTextStyle label = KorvoText::body().withSize(12.5).withWeight(600).withLineHeight(1.0);
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                double w = it->gap
                    ? korvo_ui::textWidth(it->label, KorvoText::caption(), scale) + 8
                    : std::max(
                        30.0, (it->label.isEmpty() ? 16 : korvo_ui::textWidth(it->label, label, scale)) + 16);
                x -= w;
                it->rect = QRectF(rtl ? width() - x - w : x, (height() - h) / 2, w, h);
                x -= 4;
            }
            if (rtl) {
                // The previous/next chevrons point the reading way.
                std::swap(list.first().icon, list.last().icon);
            }
            return list;
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), KorvoColors::surface());
            painter.fillRect(QRectF(0, 0, width(), 1), KorvoColors::line());
            const double scale = KorvoTextScale::fontScale(this);
            const auto list = buttons();
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            const double pagerStart = rtl ? width() - list.last().rect.left() : list.first().rect.left();
            korvo_ui::drawText(painter, QRectF(16, 0, std::max(0.0, pagerStart - 28), height()),
                m_t->footerText(), KorvoText::caption(), scale, Qt::AlignVCenter | Qt::AlignLeft);
            const KorvoTextStyle label = KorvoText::body().withSize(12.5).withWeight(600).withLineHeight(1.0);
            for (int i = 0; i < list.size(); ++i) {
                const Button &b = list.at(i);
                if (b.gap) {
                    korvo_ui::drawText(
                        painter, b.rect, b.label, KorvoText::caption(), scale, Qt::AlignCenter);
                    continue;
                }
                QColor fill = b.active            ? QColor::fromRgba(KorvoColors::brand)
                    : (b.enabled && i == m_hover) ? KorvoColors::surface3()
                                                  : QColor(0, 0, 0, 0);
                korvo_ui::paintBox(painter, b.rect, 7, fill);
                const QColor content = b.active ? QColor(Qt::white)
                    : b.enabled                 ? KorvoColors::ink2()
                                                : KorvoColors::ink4();
                if (b.icon != KorvoIcon::none) {
                    paintIcon(painter, b.icon, b.rect, 16, content);
                } else {
                    korvo_ui::drawText(painter, b.rect, b.label, label, scale, Qt::AlignCenter, content);
                }
            }
        }
        void mouseMoveEvent(QMouseEvent *event) override
        {
            const auto list = buttons();
            int hover = -1;
            for (int i = 0; i < list.size(); ++i) {
                if (!list.at(i).gap && list.at(i).enabled && list.at(i).rect.contains(event->position())) {
                    hover = i;
                }
            }
            setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
            if (hover != m_hover) {
                m_hover = hover;
                update();
            }
        }
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            for (const Button &b : buttons()) {
                if (!b.gap && b.enabled && b.rect.contains(event->position())) {
                    m_t->goToPage(b.page);
                    return;
                }
            }
        }

    private:
        KorvoDataTable *m_t;
        int m_hover = -1;
    };

    class Card : public QWidget {
    public:
        explicit Card(QWidget *parent)
            : QWidget(parent)
        {
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            korvo_ui::paintBox(painter, QRectF(rect()), 12, KorvoColors::surface(), KorvoColors::line(), 1);
        }
    };

    // The body shown when the page has no rows.
    class Empty : public QWidget {
    public:
        explicit Empty(QWidget *parent)
            : QWidget(parent)
        {
            setMinimumHeight(64 * 2 + 52 + 12 + 24);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), KorvoColors::surface());
            const double top = (height() - (52 + 12 + 21)) / 2.0;
            const QRectF square(width() / 2.0 - 26, top, 52, 52);
            korvo_ui::paintBox(painter, square, 14, KorvoColors::surface3());
            paintIcon(painter, KorvoIcon::inbox, square, 24, KorvoColors::ink4());
            korvo_ui::drawText(painter, QRectF(20, square.bottom() + 12, width() - 40, 21),
                l10n::text(QStringLiteral("no_data")), KorvoText::body(), KorvoTextScale::fontScale(this),
                Qt::AlignCenter);
        }
    };

    class BulkBar : public QWidget {
    public:
        BulkBar(KorvoDataTable *t, QWidget *parent)
            : QWidget(parent)
            , m_t(t)
        {
            auto *row = new QHBoxLayout(this);
            row->setContentsMargins(16, 9, 16, 9);
            row->setSpacing(0);
            m_count = new QWidget(this);
            m_count->installEventFilter(this);
            row->addWidget(m_count);
            const QList<QWidget *> actions = t->m_options.bulkActions(t->selectedRows());
            if (!actions.isEmpty()) {
                row->addWidget(separator());
                for (int i = 0; i < actions.size(); ++i) {
                    if (i > 0) {
                        row->addSpacing(8);
                    }
                    actions.at(i)->setParent(this);
                    row->addWidget(actions.at(i));
                }
            }
            row->addWidget(separator());
            auto *close = new QWidget(this);
            close->setObjectName(QStringLiteral("bulkClose"));
            close->setFixedSize(16, 16);
            close->setCursor(Qt::PointingHandCursor);
            close->installEventFilter(this);
            m_close = close;
            row->addWidget(close);
            const double scale = KorvoTextScale::fontScale(this);
            m_count->setFixedSize(static_cast<int>(countWidth(scale)), static_cast<int>(16 * scale));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            korvo_ui::paintShadows(painter, QRectF(rect()), 8, { { 0x120F1733, 4, 12 } });
            korvo_ui::paintBox(painter, QRectF(rect()), 8, QColor::fromRgba(0xFF1B2680));
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == m_close && event->type() == QEvent::MouseButtonRelease) {
                m_t->clearSelection();
                return true;
            }
            if (event->type() != QEvent::Paint) {
                return false;
            }
            auto *w = static_cast<QWidget *>(watched);
            QPainter painter(w);
            if (watched == m_close) {
                paintIcon(painter, KorvoIcon::close, QRectF(w->rect()), 16, Qt::white);
                return true;
            }
            const double scale = KorvoTextScale::fontScale(this);
            const QString count = QString::number(m_t->selectedCount());
            const KorvoTextStyle countStyle
                = KorvoText::body().withSize(13).withWeight(700).withLineHeight(1.0);
            const double cw = korvo_ui::textWidth(count, countStyle, scale) + 1;
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            korvo_ui::drawText(painter, QRectF(rtl ? w->width() - cw : 0, 0, cw, w->height()), count,
                countStyle, scale, Qt::AlignVCenter | Qt::AlignLeft, Qt::white);
            korvo_ui::drawText(painter, QRectF(rtl ? 0 : cw + 5, 0, w->width() - cw - 5, w->height()),
                l10n::text(QStringLiteral("selected")),
                KorvoText::body().withSize(12.5).withWeight(500).withLineHeight(1.0), scale,
                Qt::AlignVCenter | Qt::AlignLeft, QColor(255, 255, 255, 204));
            return true;
        }

    private:
        double countWidth(double scale) const
        {
            return korvo_ui::textWidth(QString::number(m_t->selectedCount()),
                       KorvoText::body().withSize(13).withWeight(700), scale)
                + 5
                + korvo_ui::textWidth(l10n::text(QStringLiteral("selected")),
                    KorvoText::body().withSize(12.5).withWeight(500), scale)
                + 4;
        }
        QWidget *separator()
        {
            auto *sep = new QWidget(this);
            sep->setFixedSize(29, 20);
            sep->setAttribute(Qt::WA_TransparentForMouseEvents);
            sep->installEventFilter(new SeparatorPainter(sep));
            return sep;
        }
        class SeparatorPainter : public QObject {
        public:
            using QObject::QObject;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    auto *w = static_cast<QWidget *>(watched);
                    QPainter(w).fillRect(QRectF(14, 0, 1, w->height()), QColor(255, 255, 255, 56));
                    return true;
                }
                return false;
            }
        };
        KorvoDataTable *m_t;
        QWidget *m_count;
        QWidget *m_close;
    };
};

KorvoDataTable::KorvoDataTable(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_density(m_options.initialDensity)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuildChrome();
}

KorvoDataTable::~KorvoDataTable() = default;

void KorvoDataTable::setOptions(Options options)
{
    const QList<QWidget *> before = givenWidgets();
    const KorvoTableDensity density = m_density;
    m_options = std::move(options);
    m_density = density;
    m_hoverRow = -1;
    const QList<QWidget *> now = givenWidgets();
    for (QWidget *w : before) {
        if (!now.contains(w)) {
            // Later: a toolbar widget may be the sender of the call that got here.
            w->hide();
            w->deleteLater();
        }
    }
    rebuildChrome();
}

QList<QWidget *> KorvoDataTable::givenWidgets() const
{
    QList<QWidget *> widgets;
    for (const QList<QWidget *> *list : { &m_options.toolbarLeading, &m_options.toolbarTrailing }) {
        for (QWidget *w : *list) {
            if (w) {
                widgets.append(w);
            }
        }
    }
    if (m_options.empty) {
        widgets.append(m_options.empty);
    }
    return widgets;
}

void KorvoDataTable::rebuildChrome()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The given widgets come home before their containers go; the table keeps them hidden until
    // a new container shows them.
    for (QWidget *w : givenWidgets()) {
        if (w->parentWidget() != this) {
            w->setParent(this);
        }
    }
    // Anchors leave at once (they never take events), the rest after the current event.
    qDeleteAll(m_rowAnchors);
    m_rowAnchors.clear();
    QLayoutItem *item = nullptr;
    while ((item = column->takeAt(0)) != nullptr) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    delete m_bulkBar;
    m_bulkBar = nullptr;
    m_actions = nullptr;
    m_densitySwitch = nullptr;
    clampPage();
    const auto &o = m_options;
    if (o.showDensityToggle || !o.toolbarLeading.isEmpty() || !o.toolbarTrailing.isEmpty()) {
        m_toolbar = new QWidget(this);
        auto *row = new QHBoxLayout(m_toolbar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (QWidget *w : o.toolbarLeading) {
            row->addWidget(w);
        }
        if (o.showDensityToggle) {
            auto *segmented = new KorvoSegmented({ { static_cast<int>(KorvoTableDensity::compact),
                                                       l10n::text(QStringLiteral("density_compact")) },
                                                     { static_cast<int>(KorvoTableDensity::comfortable),
                                                         l10n::text(QStringLiteral("density_comfortable")) },
                                                     { static_cast<int>(KorvoTableDensity::spacious),
                                                         l10n::text(QStringLiteral("density_spacious")) } },
                static_cast<int>(m_density), m_toolbar);
            connect(segmented, &KorvoSegmented::changed, this,
                [this](const QVariant &v) { setDensity(static_cast<KorvoTableDensity>(v.toInt())); });
            m_densitySwitch = segmented;
            row->addWidget(segmented);
        }
        row->addStretch(1);
        for (QWidget *w : o.toolbarTrailing) {
            row->addWidget(w);
        }
        column->addWidget(m_toolbar);
        column->addSpacing(12);
    } else {
        m_toolbar = nullptr;
    }
    m_card = new KorvoTableParts::Card(this);
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    m_header = new KorvoTableParts::Header(this);
    m_header->setParent(m_card);
    m_header->setFixedHeight(qRound(headerHeight()));
    cardLayout->addWidget(m_header);
    const bool empty = !o.loading && pageRows().isEmpty();
    if (empty) {
        QWidget *emptyBody = o.empty ? o.empty : new KorvoTableParts::Empty(m_card);
        emptyBody->setParent(m_card);
        m_scroll = nullptr;
        m_body = emptyBody;
        cardLayout->addWidget(emptyBody, 1);
    } else {
        m_scroll = new QScrollArea(m_card);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_body = new KorvoTableParts::Body(this, m_scroll);
        const int rows = o.loading ? 6 : static_cast<int>(pageRows().size());
        const int contentHeight = static_cast<int>(std::ceil(rows * rowHeight()));
        m_body->setMinimumHeight(contentHeight);
        m_scroll->setWidget(m_body);
        if (o.rowTourId && !o.loading) {
            // Rows are drawn, not widgets: a transparent stand-in over the row carries its anchor.
            const QList<int> rows = pageRows();
            for (int index = 0; index < rows.size(); ++index) {
                const QString id = o.rowTourId(rows.at(index), index);
                if (id.isEmpty()) {
                    continue;
                }
                auto *anchor = new QWidget(m_body);
                anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
                anchor->setGeometry(
                    0, static_cast<int>(index * rowHeight()), 100000, static_cast<int>(rowHeight()));
                TourAnchor::attach(anchor, id);
                m_rowAnchors.append(anchor);
            }
        }
        if (o.shrinkWrap) {
            const int capped
                = o.maxHeight ? std::min(contentHeight, static_cast<int>(*o.maxHeight)) : contentHeight;
            m_scroll->setFixedHeight(capped);
            m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        cardLayout->addWidget(m_scroll, 1);
    }
    if (hasFooter()) {
        m_footer = new KorvoTableParts::Footer(this);
        m_footer->setParent(m_card);
        cardLayout->addWidget(m_footer);
    } else {
        m_footer = nullptr;
    }
    if (bulkBarShown()) {
        m_bulkBar = new KorvoTableParts::BulkBar(this, o.shrinkWrap ? static_cast<QWidget *>(this) : m_card);
        if (o.shrinkWrap) {
            column->addWidget(m_bulkBar, 0, Qt::AlignHCenter);
            column->addSpacing(12);
        }
    }
    column->addWidget(m_card, o.shrinkWrap ? 0 : 1);
    if (o.shrinkWrap) {
        column->addStretch(1);
    }
    relayout();
}

void KorvoDataTable::relayout()
{
    if (m_bulkBar && !m_options.shrinkWrap) {
        m_card->adjustSize();
        const QSize hint = m_bulkBar->sizeHint();
        auto place = [this, hint] {
            m_bulkBar->setGeometry((m_card->width() - hint.width()) / 2,
                m_card->height() - 16 - hint.height(), hint.width(), hint.height());
            m_bulkBar->raise();
        };
        place();
        m_bulkBar->show();
        m_card->installEventFilter(this);
        QMetaObject::invokeMethod(this, place, Qt::QueuedConnection);
    }
}

bool KorvoDataTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Resize && m_bulkBar && !m_options.shrinkWrap) {
        const QSize hint = m_bulkBar->sizeHint();
        m_bulkBar->setGeometry((m_card->width() - hint.width()) / 2, m_card->height() - 16 - hint.height(),
            hint.width(), hint.height());
    }
    return false;
}

void KorvoDataTable::clampPage()
{
    m_page = std::clamp(m_page, 0, pageCount() - 1);
}

double KorvoDataTable::headerHeight() const
{
    return KorvoTableMetrics::of(m_density).headerHeight * KorvoTextScale::fontScale(this);
}

double KorvoDataTable::rowHeight() const
{
    const KorvoTableMetrics m = KorvoTableMetrics::of(m_density);
    const double text = korvo_data_table::cellStyle(m).lineHeightPx(KorvoTextScale::fontScale(this));
    return std::max(m.rowHeight, text + 2 * m.rowPaddingY);
}

void KorvoDataTable::setDensity(KorvoTableDensity density)
{
    m_density = density;
    rebuildChrome();
    Q_EMIT densityChanged(density);
}

QVariant KorvoDataTable::idOf(int row) const
{
    if (m_options.rowId) {
        const QVariant id = m_options.rowId(row);
        if (id.isValid() && !id.isNull()) {
            return id;
        }
    }
    return row;
}

QList<int> KorvoDataTable::sortedRows() const
{
    QList<int> rows(m_options.rowCount);
    std::iota(rows.begin(), rows.end(), 0);
    if (!m_sortColumn || !m_options.columns.value(*m_sortColumn).sortValue) {
        return rows;
    }
    const auto key = m_options.columns.at(*m_sortColumn).sortValue;
    QList<QVariant> keys(m_options.rowCount);
    for (int i = 0; i < m_options.rowCount; ++i) {
        keys[i] = key(i);
    }
    const bool ascending = m_ascending;
    std::stable_sort(rows.begin(), rows.end(), [&keys, ascending](int a, int b) {
        const auto order = QVariant::compare(keys.at(a), keys.at(b));
        return ascending ? order == QPartialOrdering::Less : order == QPartialOrdering::Greater;
    });
    return rows;
}

int KorvoDataTable::pageCount() const
{
    if (!m_options.pageSize) {
        return 1;
    }
    const int size = std::max(1, *m_options.pageSize);
    return std::max(1, (m_options.rowCount + size - 1) / size);
}

QList<int> KorvoDataTable::pageRows() const
{
    const QList<int> sorted = sortedRows();
    if (!m_options.pageSize) {
        return sorted;
    }
    const int size = std::max(1, *m_options.pageSize);
    const int page = std::clamp(m_page, 0, pageCount() - 1);
    return sorted.mid(static_cast<qsizetype>(page) * size, size);
}

void KorvoDataTable::goToPage(int page)
{
    m_page = page;
    rebuildChrome();
}

void KorvoDataTable::sortBy(int column)
{
    if (m_sortColumn == column) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    m_page = 0;
    rebuildChrome();
}

bool KorvoDataTable::hasFooter() const
{
    return m_options.pageSize && m_options.rowCount > 0 && !m_options.loading;
}

QString KorvoDataTable::footerText() const
{
    if (!hasFooter()) {
        return {};
    }
    const int size = *m_options.pageSize;
    const int from = m_page * size + 1;
    const int to = std::min(size * (m_page + 1), m_options.rowCount);
    return QString::number(from) + u'\x2013' + QString::number(to) + QStringLiteral(" / ")
        + QString::number(m_options.rowCount);
}

bool KorvoDataTable::showsSkeleton() const
{
    return m_options.loading;
}
bool KorvoDataTable::showsEmpty() const
{
    return !m_options.loading && pageRows().isEmpty();
}

QList<int> KorvoDataTable::pageTokens(int current, int count)
{
    QList<int> tokens;
    if (count <= 7) {
        for (int i = 0; i < count; ++i) {
            tokens.append(i);
        }
        return tokens;
    }
    QList<int> pages { 0, count - 1, current };
    if (current > 0) {
        pages.append(current - 1);
    }
    if (current < count - 1) {
        pages.append(current + 1);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && pages.at(i) - pages.at(i - 1) > 1) {
            tokens.append(-1);
        }
        tokens.append(pages.at(i));
    }
    return tokens;
}

void KorvoDataTable::toggleRow(int row)
{
    const QVariant id = idOf(row);
    if (m_selected.erase(id) == 0) {
        m_selected.insert(id);
    }
    emitSelection();
}

void KorvoDataTable::toggleAll()
{
    QList<QVariant> ids;
    for (int row : sortedRows()) {
        ids.append(idOf(row));
    }
    const bool all = !ids.isEmpty() && std::all_of(ids.cbegin(), ids.cend(), [this](const QVariant &id) {
        return m_selected.contains(id);
    });
    for (const QVariant &id : ids) {
        if (all) {
            m_selected.erase(id);
        } else {
            m_selected.insert(id);
        }
    }
    emitSelection();
}

void KorvoDataTable::clearSelection()
{
    m_selected.clear();
    emitSelection();
}

void KorvoDataTable::emitSelection()
{
    rebuildChrome();
    Q_EMIT selectionChanged(selectedRows());
}

QList<int> KorvoDataTable::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_options.rowCount; ++row) {
        if (m_selected.contains(idOf(row))) {
            rows.append(row);
        }
    }
    return rows;
}

KorvoCheckState KorvoDataTable::headerCheckState() const
{
    int count = 0;
    const QList<int> rows = sortedRows();
    for (int row : rows) {
        count += m_selected.contains(idOf(row)) ? 1 : 0;
    }
    if (count == 0) {
        return KorvoCheckState::none;
    }
    return count == rows.size() ? KorvoCheckState::all : KorvoCheckState::some;
}

bool KorvoDataTable::bulkBarShown() const
{
    return m_options.bulkActions && !m_selected.empty();
}

std::size_t KorvoDataTable::IdHash::operator()(const QVariant &id) const
{
    // Numbers equal across types (1 and 1.0) hash alike, as == finds them equal; the rest by text.
    switch (id.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return qHash(id.toDouble());
    default:
        return qHash(id.toString());
    }
}

QRect KorvoDataTable::headerCellRect(int column) const
{
    const auto s = KorvoTableParts::spans(this, m_header->width());
    return QRect(m_header->mapTo(this, QPoint(static_cast<int>(s[column + 1].x), 0)),
        QSize(static_cast<int>(s[column + 1].w), m_header->height()));
}

QRect KorvoDataTable::rowRect(int indexInPage) const
{
    if (!m_scroll) {
        return {};
    }
    const QRect local(
        0, static_cast<int>(indexInPage * rowHeight()), m_body->width(), static_cast<int>(rowHeight()));
    return QRect(m_body->mapTo(this, local.topLeft()), local.size());
}

QWidget *KorvoDataTable::hoveredActions() const
{
    return m_actions;
}

} // namespace korvo
