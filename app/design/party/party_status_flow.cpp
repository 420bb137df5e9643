#include "design/party/party_status_flow.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace korvo {

namespace {
namespace party_status_flow_cpp {

// Resolves to false when the dialog goes without an answer (its window closed).
QCoro::Task<bool> askToDeactivate(QWidget *context, const QString &title, const QString &message)
{
    auto *wait = new PartyConfirmWait;
    QPointer<PartyConfirmWait> guard(wait);
    KorvoModal *modal = showKorvoConfirm(
        context, title, message, l10n::text(QStringLiteral("party_status.deactivate")),
        l10n::text(QStringLiteral("cancel")),
        [guard](bool confirmed) {
            if (guard) {
                guard->answer(confirmed);
            }
        },
        false, KorvoIcon::block);
    if (modal && !wait->answered) {
        QObject::connect(modal, &QObject::destroyed, wait, [wait] { wait->answer(false); });
        co_await qCoro(wait, &PartyConfirmWait::done);
    }
    const bool confirmed = wait->confirmed;
    wait->deleteLater();
    co_return confirmed;
}

void notify(QWidget *context, const QString &text, bool failure)
{
    KorvoSnackbar::show(context, text, failure ? KorvoSnackbarKind::error : KorvoSnackbarKind::brand);
}

QCoro::Task<void> apply(QPointer<QWidget> context, bool active, std::function<void()> onChanged,
    std::shared_ptr<PartyStatusActions> actions)
{
    const std::optional<QString> failure = co_await actions->setActive(active);
    if (!context) {
        co_return;
    }
    if (failure) {
        notify(context, *failure, true);
        co_return;
    }
    notify(context,
        l10n::text(
            active ? QStringLiteral("party_status.activated") : QStringLiteral("party_status.deactivated")),
        false);
    if (onChanged) {
        onChanged();
    }
}

void paintSquare(QAbstractButton *button, const QColor &border, KorvoIcon icon, const QColor &iconColor)
{
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(button->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill
        = button->isDown() ? korvo_ui::mix(KorvoColors::surface(), border, 0.12) : KorvoColors::surface();
    korvo_ui::paintBox(painter, box, 8, fill, border);
    paintIcon(painter, icon, QRectF(button->rect()), 20, iconColor);
}

} // namespace party_status_flow_cpp
} // namespace

void PartyConfirmWait::answer(bool value)
{
    if (answered) {
        return;
    }
    answered = true;
    confirmed = value;
    Q_EMIT done();
}

QCoro::Task<void> PartyStatusFlow::toggle(QWidget *context, QString confirmTitle, bool active,
    std::function<void()> onChanged, std::shared_ptr<PartyStatusActions> actions)
{
    QPointer<QWidget> screen(context);
    if (active) {
        const bool confirmed = co_await party_status_flow_cpp::askToDeactivate(
            context, confirmTitle, l10n::text(QStringLiteral("party_status.deactivate_message")));
        if (!confirmed || !screen) {
            co_return;
        }
    }
    co_await party_status_flow_cpp::apply(screen, !active, std::move(onChanged), std::move(actions));
}

QCoro::Task<bool> PartyStatusFlow::offerInsteadOfDelete(QWidget *context, bool canEdit,
    std::shared_ptr<PartyStatusActions> actions, QString lockedMessage, QString refusalMessage,
    std::function<void()> onChanged)
{
    QPointer<QWidget> screen(context);
    const bool hasDocuments = co_await actions->hasDocuments();
    if (!hasDocuments) {
        co_return false;
    }
    if (!screen) {
        co_return true;
    }
    if (!canEdit) {
        party_status_flow_cpp::notify(screen, refusalMessage, true);
        co_return true;
    }
    const bool confirmed = co_await party_status_flow_cpp::askToDeactivate(
        screen, l10n::text(QStringLiteral("party_status.cannot_delete_title")), lockedMessage);
    if (confirmed && screen) {
        co_await party_status_flow_cpp::apply(screen, false, std::move(onChanged), std::move(actions));
    }
    co_return true;
}

PartyActiveButton::PartyActiveButton(
    bool active, std::function<void()> onPressed, double size, QWidget *parent)
    : QAbstractButton(parent)
    , m_active(active)
{
    setFixedSize(qRound(size), qRound(size));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setKorvoTooltip(this,
        l10n::text(
            active ? QStringLiteral("party_status.deactivate") : QStringLiteral("party_status.activate")));
    if (onPressed) {
        connect(this, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
    }
}

void PartyActiveButton::paintEvent(QPaintEvent *)
{
    party_status_flow_cpp::paintSquare(this, KorvoColors::line(),
        m_active ? KorvoIcon::block : KorvoIcon::checkCircle,
        m_active ? KorvoColors::ink2() : QColor::fromRgba(KorvoColors::brand));
}

PartyDeleteButton::PartyDeleteButton(
    const QString &tooltip, std::function<void()> onPressed, double size, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(qRound(size), qRound(size));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setKorvoTooltip(this, tooltip);
    if (onPressed) {
        connect(this, &QAbstractButton::clicked, this, [onPressed] { onPressed(); });
    }
}

void PartyDeleteButton::paintEvent(QPaintEvent *)
{
    party_status_flow_cpp::paintSquare(
        this, KorvoColors::errorBorder(), KorvoIcon::deleteOutline, KorvoColors::errorInk());
}

} // namespace korvo
