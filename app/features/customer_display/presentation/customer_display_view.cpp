#include "features/customer_display/presentation/customer_display_view.h"

#include "core/theme/korvo_palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace customer_display_view_cpp {

QLabel *text(const QString &value, int pointSize, bool bold, const QColor &colour, const char *name = nullptr)
{
    auto *label = new QLabel(value);
    // Texts come from the till's data: never markup.
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Cairo"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

void fill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// The amount shrinks until it fits the panel; it never wraps.
class FittedAmount : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        QFont font = this->font();
        int size = 64;
        font.setPointSize(size);
        while (size > 12 && QFontMetrics(font).horizontalAdvance(text()) > width() - 8) {
            size -= 2;
            font.setPointSize(size);
        }
        setFont(font);
    }
};

} // namespace customer_display_view_cpp
} // namespace

CustomerDisplayView::CustomerDisplayView(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void CustomerDisplayView::setSnapshot(const std::optional<CustomerDisplaySnapshot> &snapshot)
{
    m_snapshot = snapshot;
    rebuild();
}

void CustomerDisplayView::rebuild()
{
    using namespace customer_display_view_cpp;
    setLayoutDirection(!m_snapshot || m_snapshot->rtl ? Qt::RightToLeft : Qt::LeftToRight);
    fill(this, KorvoColors::brand50());
    QWidget *page = nullptr;
    if (!m_snapshot) {
        page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("displayProgress"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setMaximumWidth(240);
        layout->addStretch();
        layout->addWidget(busy, 0, Qt::AlignCenter);
        layout->addStretch();
    } else if (m_snapshot->phase == CustomerDisplayPhase::cart) {
        page = cart(*m_snapshot);
    } else if (m_snapshot->phase == CustomerDisplayPhase::paid) {
        page = paid(*m_snapshot);
    } else {
        page = message(m_snapshot->storeName, m_snapshot->label(QStringLiteral("welcome")), nullptr);
    }
    if (m_page) {
        m_stack->removeWidget(m_page);
        // Gone at once: nothing on the old screen is the sender of the change.
        delete m_page;
    }
    m_page = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

QWidget *CustomerDisplayView::message(const QString &title, const QString &subtitle, QWidget *extra)
{
    using namespace customer_display_view_cpp;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    QLabel *heading = text(title, 44, true, KorvoColors::ink(), "displayTitle");
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    QLabel *under = text(subtitle, 24, false, QColor::fromRgba(KorvoColors::accent), "displaySubtitle");
    under->setAlignment(Qt::AlignCenter);
    under->setWordWrap(true);
    layout->addWidget(under);
    if (extra) {
        layout->addSpacing(24);
        layout->addWidget(extra, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return page;
}

QWidget *CustomerDisplayView::cart(const CustomerDisplaySnapshot &snapshot)
{
    using namespace customer_display_view_cpp;
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *linesPanel = new QScrollArea;
    linesPanel->setObjectName(QStringLiteral("displayLines"));
    linesPanel->setWidgetResizable(true);
    linesPanel->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    fill(list, Qt::white);
    auto *rows = new QVBoxLayout(list);
    for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
        const CustomerDisplayLine &line = snapshot.lines[i];
        if (i > 0) {
            auto *divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            rows->addWidget(divider);
        }
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("displayLine"));
        auto *rowLayout = new QHBoxLayout(row);
        auto *left = new QVBoxLayout;
        QLabel *name = text(line.name, 18, true, QColor(0x22, 0x22, 0x22), "displayLineName");
        name->setWordWrap(true);
        name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 4);
        left->addWidget(name);
        left->addWidget(
            text(line.quantity, 14, false, QColor::fromRgba(KorvoColors::accent), "displayLineQuantity"));
        for (const QString &extra : line.extras)
            left->addWidget(text(extra, 12, false, QColor(0x80, 0x80, 0x80), "displayLineExtra"));
        rowLayout->addLayout(left, 1);
        rowLayout->addWidget(
            text(line.total, 18, true, QColor(0x22, 0x22, 0x22), "displayLineTotal"), 0, Qt::AlignTop);
        rows->addWidget(row);
    }
    rows->addStretch();
    linesPanel->setWidget(list);

    auto *totals = new QWidget;
    totals->setObjectName(QStringLiteral("displayTotals"));
    fill(totals, QColor::fromRgba(KorvoColors::brand));
    auto *column = new QVBoxLayout(totals);
    QLabel *store = text(snapshot.storeName, 22, true, Qt::white);
    store->setAlignment(Qt::AlignCenter);
    column->addWidget(store);
    column->addStretch();
    const auto addRow = [&](const QString &key, const std::optional<QString> &value) {
        if (!value)
            return;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("displayRow_") + key);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->addWidget(text(snapshot.label(key), 18, false, Qt::white));
        rowLayout->addStretch();
        rowLayout->addWidget(text(*value, 18, true, Qt::white));
        column->addWidget(row);
    };
    addRow(QStringLiteral("items"), snapshot.itemCount);
    if (snapshot.discount)
        addRow(QStringLiteral("subtotal"), snapshot.subtotal);
    addRow(QStringLiteral("discount"), snapshot.discount);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    QLabel *caption = text(snapshot.label(QStringLiteral("total")), 20, false, Qt::white);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto *amount = new FittedAmount(snapshot.total.value_or(QString()));
    amount->setObjectName(QStringLiteral("displayTotal"));
    amount->setTextFormat(Qt::PlainText);
    amount->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Cairo"));
    big.setBold(true);
    big.setPointSize(64);
    amount->setFont(big);
    QPalette white = amount->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    amount->setPalette(white);
    column->addWidget(amount);
    column->addStretch();

    // Three fifths for the lines, two for the totals, in reading order.
    layout->addWidget(linesPanel, 3);
    layout->addWidget(totals, 2);
    return page;
}

QWidget *CustomerDisplayView::paid(const CustomerDisplaySnapshot &snapshot)
{
    using namespace customer_display_view_cpp;
    auto *extra = new QWidget;
    auto *lines = new QVBoxLayout(extra);
    const auto addLine = [&](const QString &key, const std::optional<QString> &value) {
        if (!value)
            return;
        QLabel *line
            = text(snapshot.label(key) + QStringLiteral(": ") + *value, 26, true, KorvoColors::ink());
        line->setObjectName(QStringLiteral("displayPaid_") + key);
        line->setAlignment(Qt::AlignCenter);
        lines->addWidget(line);
    };
    addLine(QStringLiteral("total"), snapshot.total);
    addLine(QStringLiteral("paid"), snapshot.paid);
    addLine(QStringLiteral("change"), snapshot.change);
    if (snapshot.loyalty) {
        QLabel *loyalty
            = text(*snapshot.loyalty, 20, false, QColor::fromRgba(KorvoColors::accent), "displayLoyalty");
        loyalty->setAlignment(Qt::AlignCenter);
        lines->addWidget(loyalty);
    }
    return message(snapshot.label(QStringLiteral("thanks")), snapshot.storeName, extra);
}

} // namespace korvo
