#include "design/components/korvo_states.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace korvo {

namespace {
namespace korvo_states {

QVBoxLayout *centredColumn(QWidget *owner)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(0);
    outer->addStretch(1);
    return outer;
}

KorvoLabel *centred(const QString &text, KorvoLabel::StyleFn style, QWidget *parent)
{
    auto *label = new KorvoLabel(text, std::move(style), parent);
    label->setWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

} // namespace korvo_states
} // namespace

KorvoEmptyState::KorvoEmptyState(
    KorvoIcon icon, const QString &title, const QString &message, QWidget *action, QWidget *parent)
    : QWidget(parent)
{
    auto *column = korvo_states::centredColumn(this);
    column->addWidget(new KorvoIconView(
                          icon, 24, [] { return KorvoColors::ink4(); }, this),
        0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(korvo_states::centred(
        title, [] { return KorvoText::h2(); }, this));
    if (!message.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(korvo_states::centred(
            message, [] { return KorvoText::body().withColor(KorvoColors::ink3()); }, this));
    }
    if (action) {
        column->addSpacing(20);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

KorvoErrorState::KorvoErrorState(const QString &message, const QString &title, std::function<void()> onRetry,
    const QString &retryLabel, QWidget *parent)
    : QWidget(parent)
    , m_heading(title.isEmpty() ? message : title)
{
    auto *column = korvo_states::centredColumn(this);
    column->addWidget(
        new KorvoIconView(
            KorvoIcon::errorOutline, 48, [] { return QColor::fromRgba(KorvoColors::danger); }, this),
        0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(korvo_states::centred(
        m_heading, [] { return KorvoText::h2(); }, this));
    if (!title.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(korvo_states::centred(
            message, [] { return KorvoText::body().withColor(KorvoColors::ink3()); }, this));
    }
    if (onRetry && !retryLabel.isEmpty()) {
        column->addSpacing(20);
        m_retry = new KorvoButton(retryLabel, KorvoButtonVariant::secondary, KorvoButtonSize::medium, this);
        connect(m_retry, &QAbstractButton::clicked, this, [onRetry] { onRetry(); });
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

LoadMoreScrollListener::LoadMoreScrollListener(
    QAbstractScrollArea *area, std::function<void()> onLoadMore, double threshold)
    : QObject(area)
    , m_area(area)
    , m_onLoadMore(std::move(onLoadMore))
    , m_threshold(threshold)
{
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &LoadMoreScrollListener::check);
    connect(bar, &QScrollBar::rangeChanged, this, &LoadMoreScrollListener::check);
}

void LoadMoreScrollListener::setState(bool hasMore, bool isLoading)
{
    m_hasMore = hasMore;
    m_isLoading = isLoading;
    m_requested = false;
    QTimer::singleShot(0, this, &LoadMoreScrollListener::check);
}

void LoadMoreScrollListener::check()
{
    if (!m_area || m_requested || !m_hasMore || m_isLoading) {
        return;
    }
    const QScrollBar *bar = m_area->verticalScrollBar();
    const double remaining = std::max(0, bar->maximum() - bar->value());
    if (remaining <= m_threshold) {
        m_requested = true;
        m_onLoadMore();
    }
}

} // namespace korvo
