#include "design/components/korvo_dialog.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace korvo {

namespace {
namespace korvo_dialog {

const char *const kSnackbarProperty = "korvoSnackbar";

// End-aligned buttons 8 apart; stacked with the first at the bottom when they do not fit.
class ActionsRow : public QWidget {
public:
    ActionsRow(QList<QWidget *> actions, QWidget *parent)
        : QWidget(parent)
        , m_actions(std::move(actions))
    {
        for (QWidget *a : m_actions) {
            a->setParent(this);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy p = sizePolicy();
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    double rowWidth() const
    {
        double w = 0;
        for (QWidget *a : m_actions) {
            w += a->sizeHint().width();
        }
        return w + 8.0 * std::max<qsizetype>(0, m_actions.size() - 1);
    }
    bool stacked(int width) const { return rowWidth() > width; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int h = 0;
        for (QWidget *a : m_actions) {
            h = stacked(width) ? h + a->sizeHint().height() + (h > 0 ? 8 : 0)
                               : std::max(h, a->sizeHint().height());
        }
        return h;
    }
    QSize sizeHint() const override
    {
        return QSize(static_cast<int>(rowWidth()), heightForWidth(static_cast<int>(rowWidth())));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (stacked(width())) {
            int y = height();
            for (QWidget *a : m_actions) { // the first action at the bottom
                const QSize s = a->sizeHint();
                y -= s.height();
                a->setGeometry(rtl ? 0 : width() - s.width(), y, s.width(), s.height());
                y -= 8;
            }
            return;
        }
        int x = width();
        for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it) {
            const QSize s = (*it)->sizeHint();
            x -= s.width();
            (*it)->setGeometry(rtl ? width() - x - s.width() : x, 0, s.width(), s.height());
            x -= 8;
        }
    }

private:
    QList<QWidget *> m_actions;
};

QWidget *windowOf(QWidget *anchor)
{
    return anchor ? anchor->window() : nullptr;
}

} // namespace korvo_dialog
} // namespace

KorvoDialogCard::KorvoDialogCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(22, 20, 14, 0);
    titleRow->setSpacing(0);
    if (m_options.icon != KorvoIcon::none) {
        titleRow->addWidget(
            new KorvoIconTile(m_options.icon,
                m_options.accentColor.value_or(QColor::fromRgba(KorvoColors::brand)), 40, 10, 20, this),
            0, Qt::AlignTop);
        titleRow->addSpacing(14);
    }
    auto *title = new KorvoLabel(
        m_options.title, [] { return KorvoText::h2(); }, this);
    title->setWrap(true);
    title->setContentsMargins(0, 4, 0, 0);
    auto *titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(0, m_options.icon != KorvoIcon::none ? 8 : 4, 0, 0);
    titleBox->addWidget(title);
    titleRow->addLayout(titleBox, 1);
    if (m_options.showClose) {
        m_close = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small, this);
        m_close->setLeadingIcon(KorvoIcon::close);
        m_close->setSquare(true);
        connect(m_close, &QAbstractButton::clicked, this, &KorvoDialogCard::closeRequested);
        titleRow->addWidget(m_close, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);
    QWidget *body = m_options.body ? m_options.body : new QWidget(this);
    auto *bodyBox = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(bodyBox);
    bodyLayout->setContentsMargins(22, 16, 22, 16);
    bodyLayout->addWidget(body);
    if (m_options.scrollable) {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(bodyBox);
        scroll->viewport()->setAutoFillBackground(false);
        bodyBox->setAutoFillBackground(false);
        scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        column->addWidget(scroll, 1);
    } else {
        column->addWidget(bodyBox);
    }
    if (!m_options.actions.isEmpty()) {
        m_actions = new korvo_dialog::ActionsRow(m_options.actions, this);
        auto *actionsBox = new QVBoxLayout;
        actionsBox->setContentsMargins(22, 0, 22, 20);
        actionsBox->addWidget(m_actions);
        column->addLayout(actionsBox);
    }
    setMaximumWidth(static_cast<int>(m_options.maxWidth));
}

bool KorvoDialogCard::actionsStacked() const
{
    return m_actions && static_cast<korvo_dialog::ActionsRow *>(m_actions)->stacked(m_actions->width());
}

QSize KorvoDialogCard::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return QSize(static_cast<int>(m_options.maxWidth), base.height());
}

void KorvoDialogCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), 16, KorvoColors::surface());
}

KorvoModal::KorvoModal(QWidget *window, QWidget *content, bool dismissible, QColor barrier)
    : QWidget(window)
    , m_content(content)
    , m_dismissible(dismissible)
    , m_barrier(barrier)
{
    content->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());
    place();
    show();
    raise();
    setFocus();
}

KorvoModal *KorvoModal::open(QWidget *anchor, QWidget *content, bool dismissible, QColor barrier)
{
    QWidget *window = korvo_dialog::windowOf(anchor);
    if (!window) {
        return nullptr;
    }
    return new KorvoModal(window, content, dismissible, barrier);
}

void KorvoModal::finish(std::optional<int> result)
{
    if (m_done) {
        return;
    }
    m_done = true;
    hide();
    Q_EMIT finished(result);
    deleteLater();
}

bool KorvoModal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return false;
}

void KorvoModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_barrier.isValid() ? m_barrier : KorvoColors::overlay());
}

void KorvoModal::mousePressEvent(QMouseEvent *event)
{
    if (m_dismissible && !m_content->geometry().contains(event->position().toPoint())) {
        finish(std::nullopt);
    }
}

void KorvoModal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible) {
            finish(std::nullopt);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void KorvoModal::resizeEvent(QResizeEvent *event)
{
    place();
    QWidget::resizeEvent(event);
}

void KorvoModal::place()
{
    const int margin = 24;
    const QSize hint = m_content->sizeHint();
    const int w = std::min(std::min(hint.width(), m_content->maximumWidth()), width() - 2 * margin);
    const int h = std::min(
        m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : hint.height(), height() - 2 * margin);
    const int fitted = std::max(h, std::min(m_content->minimumSizeHint().height(), height() - 2 * margin));
    m_content->setGeometry((width() - w) / 2, (height() - fitted) / 2, w, fitted);
}

KorvoModal *showKorvoConfirm(QWidget *anchor, const QString &title, const QString &message,
    const QString &confirmLabel, const QString &cancelLabel, std::function<void(bool)> onResult, bool danger,
    KorvoIcon icon)
{
    auto *body = new KorvoLabel(message, [] { return KorvoText::body().withColor(KorvoColors::ink2()); });
    body->setWrap(true);
    auto *cancel = new KorvoButton(cancelLabel, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *confirm = new KorvoButton(confirmLabel,
        danger ? KorvoButtonVariant::danger : KorvoButtonVariant::primary, KorvoButtonSize::medium);
    confirm->setObjectName(QStringLiteral("confirm"));
    KorvoDialogCard::Options options;
    options.title = title;
    options.icon = icon;
    options.accentColor = QColor::fromRgba(danger ? KorvoColors::danger : KorvoColors::brand);
    options.body = body;
    options.actions = { cancel, confirm };
    options.maxWidth = 460;
    options.showClose = true;
    options.scrollable = true;
    auto *card = new KorvoDialogCard(options);
    KorvoModal *modal = KorvoModal::open(anchor, card, true);
    if (!modal) {
        delete card;
        if (onResult) {
            onResult(false);
        }
        return nullptr;
    }
    QObject::connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(0); });
    QObject::connect(confirm, &QAbstractButton::clicked, modal, [modal] { modal->finish(1); });
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(modal, &KorvoModal::finished, modal, [onResult](std::optional<int> result) {
        if (onResult) {
            onResult(result.value_or(0) == 1);
        }
    });
    return modal;
}

KorvoMenuPanel::KorvoMenuPanel(QList<KorvoMenuEntry> entries, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
{
    setMouseTracking(true);
}

QRect KorvoMenuPanel::entryRect(int index) const
{
    const double scale = KorvoTextScale::fontScale(this);
    double y = 6 + 1;
    for (int i = 0; i < index; ++i) {
        y += m_entries.at(i).divider ? 11 : 34 * scale;
    }
    const double h = m_entries.value(index).divider ? 11 : 34 * scale;
    return QRectF(7, y, width() - 14, h).toRect();
}

QSize KorvoMenuPanel::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    double h = 14;
    double w = 200;
    for (const KorvoMenuEntry &e : m_entries) {
        h += e.divider ? 11 : 34 * scale;
        if (!e.divider) {
            w = std::max(w, 14 + 20 + 26 + korvo_ui::textWidth(e.label, KorvoText::table(), scale) + 10);
        }
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

int KorvoMenuPanel::entryAt(const QPoint &point) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).divider && entryRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void KorvoMenuPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), 10, KorvoColors::surface(), KorvoColors::line(), 1);
    const double scale = KorvoTextScale::fontScale(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_entries.size(); ++i) {
        const KorvoMenuEntry &e = m_entries.at(i);
        const QRectF r = entryRect(i);
        if (e.divider) {
            painter.fillRect(QRectF(r.left(), r.center().y(), r.width(), 1), KorvoColors::lineSoft());
            continue;
        }
        if (i == m_hovered) {
            korvo_ui::paintBox(painter, r, 7, KorvoColors::surface3());
        }
        const QColor iconColor = e.danger ? QColor::fromRgba(KorvoColors::danger) : KorvoColors::ink3();
        const QColor labelColor = e.danger ? KorvoColors::errorInk() : KorvoColors::ink2();
        QRectF iconRect(rtl ? r.right() - 10 - 16 : r.left() + 10, r.top(), 16, r.height());
        paintIcon(painter, e.icon, iconRect, 16, iconColor);
        const double textStart = e.icon == KorvoIcon::none ? 10 : 36;
        QRectF text(r.left() + (rtl ? 10 : textStart), r.top(), r.width() - textStart - 10, r.height());
        korvo_ui::drawText(
            painter, text, e.label, KorvoText::table(), scale, Qt::AlignVCenter | Qt::AlignLeft, labelColor);
    }
}

void KorvoMenuPanel::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = entryAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void KorvoMenuPanel::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void KorvoMenuPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = entryAt(event->position().toPoint());
    if (index >= 0) {
        Q_EMIT chosen(index);
    }
}

KorvoMenu::KorvoMenu(QWidget *trigger, QList<KorvoMenuEntry> entries, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(trigger);
    // The whole trigger area opens the menu, its transparent parts included.
    trigger->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
}

void KorvoMenu::toggle()
{
    if (isOpen()) {
        m_popup->close();
        return;
    }
    auto *popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    popup->setLayoutDirection(layoutDirection());
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new KorvoMenuPanel(m_entries, popup);
    layout->addWidget(panel);
    connect(panel, &KorvoMenuPanel::chosen, popup, [this, popup](int index) {
        popup->close();
        if (m_entries.at(index).onTap) {
            m_entries.at(index).onTap();
        }
    });
    const QSize size = panel->sizeHint();
    QPoint at = mapToGlobal(QPoint(0, height() + 4));
    if (layoutDirection() == Qt::RightToLeft) {
        at.rx() += width() - size.width();
    }
    popup->resize(size);
    popup->move(at);
    popup->show();
    m_popup = popup;
}

void KorvoMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        toggle();
    }
}

KorvoSnackbar::KorvoSnackbar(QWidget *window, const QString &message, KorvoSnackbarKind kind)
    : QWidget(window)
    , m_message(message)
    , m_kind(kind)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto *text = new KorvoLabel(
        message, [] { return KorvoText::body().withSize(13.5).withWeight(600).withColor(0xFFFFFFFF); }, this);
    text->setWrap(true, 3);
    row->addWidget(text, 1);
}

QColor KorvoSnackbar::background() const
{
    switch (m_kind) {
    case KorvoSnackbarKind::error:
        return QColor::fromRgba(KorvoColors::danger);
    case KorvoSnackbarKind::info:
        return QColor::fromRgba(KorvoColors::info);
    case KorvoSnackbarKind::warning:
        return QColor::fromRgba(KorvoColors::warning);
    case KorvoSnackbarKind::brand:
        return QColor::fromRgba(KorvoColors::brand);
    case KorvoSnackbarKind::success:
        break;
    }
    return QColor::fromRgba(KorvoColors::success);
}

bool KorvoSnackbar::closesByItself() const
{
    return m_timer != nullptr;
}

KorvoSnackbar *KorvoSnackbar::current(QWidget *anchor)
{
    QWidget *window = korvo_dialog::windowOf(anchor);
    if (!window) {
        return nullptr;
    }
    // Held weakly: a notice that closed by itself or through its action reads as none.
    return window->property(korvo_dialog::kSnackbarProperty).value<QPointer<KorvoSnackbar>>();
}

KorvoSnackbar *KorvoSnackbar::show(QWidget *anchor, const QString &message, KorvoSnackbarKind kind,
    int durationMs, const QString &actionLabel, std::function<void()> onAction)
{
    QWidget *window = korvo_dialog::windowOf(anchor);
    if (!window) {
        return nullptr;
    }
    if (KorvoSnackbar *previous = current(window)) {
        previous->hide();
        previous->deleteLater();
    }
    auto *bar = new KorvoSnackbar(window, message, kind);
    if (!actionLabel.isEmpty() && onAction) {
        auto *action = new KorvoButton(actionLabel, KorvoButtonVariant::ghost, KorvoButtonSize::small, bar);
        connect(action, &QAbstractButton::clicked, bar, [bar, onAction] {
            onAction();
            bar->deleteLater();
        });
        static_cast<QHBoxLayout *>(bar->layout())->addWidget(action);
        bar->m_action = action;
    } else {
        bar->m_timer = new QTimer(bar);
        bar->m_timer->setSingleShot(true);
        connect(bar->m_timer, &QTimer::timeout, bar, &QObject::deleteLater);
        bar->m_timer->start(durationMs);
    }
    window->setProperty(korvo_dialog::kSnackbarProperty, QVariant::fromValue(QPointer<KorvoSnackbar>(bar)));
    bar->place();
    bar->QWidget::show();
    bar->raise();
    return bar;
}

void KorvoSnackbar::place()
{
    QWidget *window = parentWidget();
    const int w = std::min(560, window->width() - 32);
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
    setGeometry((window->width() - w) / 2, window->height() - h - 16, w, h);
}

void KorvoSnackbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), 8, background());
}

} // namespace korvo
