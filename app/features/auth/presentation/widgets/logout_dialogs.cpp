#include "features/auth/presentation/widgets/logout_dialogs.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace logout_dialogs_cpp {

constexpr QRgb kOrange = 0xFFF57C00;

int unit(double n)
{
    return int(std::lround(WindowMetrics::current().screenRelative(n)));
}

QRgb strongText()
{
    return legacy::isDark() ? 0xFFFFFFFF : 0xFF000000;
}

KorvoLabel *centred(const QString &text, KorvoLabel::StyleFn style, QWidget *parent)
{
    auto *label = new KorvoLabel(text, std::move(style), parent);
    label->setWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

KorvoButton *wide(const QString &label, KorvoButtonVariant variant, const char *key, QWidget *parent)
{
    auto *button = new KorvoButton(label, variant, KorvoButtonSize::large, parent);
    button->setFullWidth(true);
    button->setObjectName(QString::fromLatin1(key));
    return button;
}

// The card's column: content at most 400 wide, inset 24 (the bottom as given).
QVBoxLayout *cardColumn(QWidget *card, const char *name, double bottom)
{
    card->setObjectName(QString::fromLatin1(name));
    card->setMaximumWidth(400);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(unit(24), unit(24), unit(24), unit(bottom));
    column->setSpacing(0);
    return column;
}

void paintCard(QWidget *card)
{
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(card->rect()), unit(16), KorvoColors::surface());
}

} // namespace logout_dialogs_cpp
} // namespace

// --- unsent work

UnsentDataLogoutDialog::UnsentDataLogoutDialog(int unsentCount, bool pushFailed, QWidget *parent)
    : QWidget(parent)
{
    using namespace logout_dialogs_cpp;
    QVBoxLayout *column = cardColumn(this, "unsent_data_logout_dialog", 16);
    column->addWidget(new KorvoIconView(
                          KorvoIcon::cloudSync, unit(32), [] { return QColor::fromRgba(kOrange); }, this),
        0, Qt::AlignHCenter);
    column->addSpacing(unit(12));
    column->addWidget(centred(
        l10n::text(u"logout_unsent.title"), [] { return legacy::myTextStyle(strongText(), 18, 700); }, this));
    column->addSpacing(unit(8));
    const QString count = QString::number(unsentCount);
    m_message = centred(
        pushFailed ? l10n::text(QStringLiteral("logout_unsent.push_failed"), { count })
                   : l10n::text(QStringLiteral("logout_unsent.message"), { count }),
        [] { return legacy::myTextStyle(strongText(), 15, 500); }, this);
    column->addWidget(m_message);
    column->addSpacing(unit(20));
    m_sync = wide(l10n::text(u"logout_unsent.sync_and_logout"), KorvoButtonVariant::primary,
        "logout_unsent_sync", this);
    column->addWidget(m_sync);
    column->addSpacing(unit(8));
    m_discard = wide(l10n::text(u"logout_unsent.logout_anyway"), KorvoButtonVariant::dangerOutline,
        "logout_unsent_discard", this);
    column->addWidget(m_discard);
    column->addSpacing(unit(4));
    m_cancel = wide(l10n::text(u"cancel"), KorvoButtonVariant::ghost, "logout_unsent_cancel", this);
    column->addWidget(m_cancel);

    connect(m_sync, &QAbstractButton::clicked, this,
        [this] { Q_EMIT answered(UnsentLogoutChoice::syncAndLogout); });
    connect(m_discard, &QAbstractButton::clicked, this,
        [this] { Q_EMIT answered(UnsentLogoutChoice::logoutAnyway); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { Q_EMIT answered(std::nullopt); });
}

KorvoModal *UnsentDataLogoutDialog::show(QWidget *anchor, int unsentCount, bool pushFailed,
    std::function<void(std::optional<UnsentLogoutChoice>)> onResult)
{
    auto *dialog = new UnsentDataLogoutDialog(unsentCount, pushFailed);
    KorvoModal *modal = KorvoModal::open(anchor, dialog, false);
    if (!modal) {
        delete dialog;
        onResult(std::nullopt);
        return nullptr;
    }
    // One answer whatever ends the modal: a button, or its window going away.
    auto answer = std::make_shared<std::optional<UnsentLogoutChoice>>();
    auto delivered = std::make_shared<bool>(false);
    auto deliver = [onResult, answer, delivered] {
        if (!*delivered) {
            *delivered = true;
            onResult(*answer);
        }
    };
    connect(dialog, &UnsentDataLogoutDialog::answered, modal,
        [modal, answer](std::optional<UnsentLogoutChoice> choice) {
            *answer = choice;
            modal->finish(choice ? std::optional<int>(int(*choice)) : std::nullopt);
        });
    connect(modal, &KorvoModal::finished, modal, deliver);
    // A window going away answers after its teardown, not from inside it.
    connect(modal, &QObject::destroyed, [deliver] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    });
    dialog->syncButton()->setFocus();
    return modal;
}

void UnsentDataLogoutDialog::paintEvent(QPaintEvent *)
{
    logout_dialogs_cpp::paintCard(this);
}

// --- progress

LogoutProgressDialog::LogoutProgressDialog(const QString &message, QWidget *parent)
    : QWidget(parent)
{
    using namespace logout_dialogs_cpp;
    QVBoxLayout *column = cardColumn(this, "logout_progress_dialog", 24);
    column->addWidget(
        new KorvoSpinner(unit(36), 3, QColor::fromRgba(legacy::kPrimary), this), 0, Qt::AlignHCenter);
    column->addSpacing(unit(16));
    m_message = centred(
        message, [] { return legacy::myTextStyle(strongText(), 16, 600); }, this);
    column->addWidget(m_message);
}

KorvoModal *LogoutProgressDialog::show(QWidget *anchor, const QString &message)
{
    auto *dialog = new LogoutProgressDialog(message);
    KorvoModal *modal = KorvoModal::open(anchor, dialog, false);
    if (!modal) {
        delete dialog;
    }
    return modal;
}

QString LogoutProgressDialog::message() const
{
    return m_message->text();
}

void LogoutProgressDialog::paintEvent(QPaintEvent *)
{
    logout_dialogs_cpp::paintCard(this);
}

} // namespace korvo
