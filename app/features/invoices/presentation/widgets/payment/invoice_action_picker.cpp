#include "features/invoices/presentation/widgets/payment/invoice_action_picker.h"

#include "core/keyboard/physical_key.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/cubit/invoice_action_choice.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace invoice_action_picker_cpp {

KorvoIcon iconOf(const QString &action)
{
    if (action == QStringLiteral("save_and_print")) {
        return KorvoIcon::receipt;
    }
    if (action == QStringLiteral("save_and_send")) {
        return KorvoIcon::send;
    }
    if (action == QStringLiteral("save_and_share")) {
        return KorvoIcon::openInNew;
    }
    return KorvoIcon::check;
}

// One choice: the icon in a tinted square, the label, and its digit in a small badge.
class ActionTile : public QAbstractButton {
public:
    ActionTile(const QString &action, int digit, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(iconOf(action))
        , m_digit(QString::number(digit))
    {
        setText(l10n::text(action));
        setObjectName(action);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        return QSize(360, int(std::max(56.0, 40 * scale + 16)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double scale = KorvoTextScale::fontScale(this);
        const bool hot = underMouse() || hasFocus();
        korvo_ui::paintBox(painter, QRectF(rect()), 12,
            hot ? KorvoColors::surface2() : KorvoColors::surface(),
            hot ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::line());
        const QRectF square = korvo_ui::mirrored(this, QRectF(10, (height() - 36) / 2.0, 36, 36));
        korvo_ui::paintBox(painter, square, 9, KorvoColors::withOpacity(KorvoColors::brand, 0.12));
        paintIcon(painter, m_icon, square, 20, QColor::fromRgba(KorvoColors::brand));
        const KorvoTextStyle badgeStyle = KorvoText::caption().withWeight(700).withColor(KorvoColors::ink2());
        const double badgeWidth = 26;
        const QRectF badge = korvo_ui::mirrored(
            this, QRectF(width() - 12 - badgeWidth, (height() - 24) / 2.0, badgeWidth, 24));
        korvo_ui::paintBox(painter, badge, 6, KorvoColors::surface2(), KorvoColors::lineStrong());
        korvo_ui::drawText(painter, badge, m_digit, badgeStyle, scale, Qt::AlignCenter);
        const QRectF label
            = korvo_ui::mirrored(this, QRectF(58, 0, width() - 58 - 12 - badgeWidth - 10, height()));
        korvo_ui::drawText(painter, label, text(),
            KorvoText::body().withWeight(600).withColor(KorvoColors::ink()), scale,
            Qt::AlignVCenter | Qt::AlignLeft);
    }

private:
    KorvoIcon m_icon;
    QString m_digit;
};

} // namespace invoice_action_picker_cpp
} // namespace

InvoiceActionDialog::InvoiceActionDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceActionDialog"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QStringList &actions = invoice_action::choices();
    for (int i = 0; i < actions.size(); ++i) {
        const QString action = actions.at(i);
        auto *tile = new invoice_action_picker_cpp::ActionTile(action, i + 1);
        connect(tile, &QAbstractButton::clicked, this, [this, action] { Q_EMIT chosen(action); });
        m_tiles.append(tile);
        column->addWidget(tile);
    }
}

void InvoiceActionDialog::keyPressEvent(QKeyEvent *event)
{
    // Down only: a held key repeats, and a release belongs to whoever saw its press.
    if (!event->isAutoRepeat()) {
        if (const auto action
            = invoice_action::forPhysicalKey(PhysicalKeys::fromNativeScanCode(event->nativeScanCode()))) {
            event->accept();
            Q_EMIT chosen(*action);
            return;
        }
    }
    event->ignore();
}

KorvoModal *openInvoiceActionDialog(QWidget *anchor, std::function<void(std::optional<QString>)> onResult)
{
    auto *dialog = new InvoiceActionDialog;
    KorvoDialogCard::Options options;
    options.title = l10n::text(QStringLiteral("choose_invoice_action"));
    options.icon = KorvoIcon::receipt;
    options.body = dialog;
    options.maxWidth = 420;
    KorvoModal *modal = openDialogCard(anchor, options);
    if (!modal) {
        if (onResult) {
            onResult(std::nullopt);
        }
        return nullptr;
    }
    QObject::connect(
        dialog, &InvoiceActionDialog::chosen, modal, deliverOnClose<QString>(modal, std::move(onResult)));
    QPointer<InvoiceActionDialog> focus(dialog);
    // After the modal has taken the focus for itself, so the digits reach the dialog.
    QTimer::singleShot(0, dialog, [focus] {
        if (focus) {
            focus->setFocus(Qt::OtherFocusReason);
        }
    });
    return modal;
}

QCoro::Task<std::optional<QString>> resolveInvoiceAction(QWidget *context)
{
    QPointer<QWidget> screen(context);
    const printing::InvoiceSettingsService settings(di::sl().get<PreferenceStore>());
    if (const std::optional<QString> action = invoice_action::withoutAsking(settings.getInvoiceAction())) {
        co_return action;
    }
    if (!screen) {
        co_return std::nullopt;
    }
    auto showing = awaitModal<QString>([&screen](std::function<void(std::optional<QString>)> onResult) {
        return openInvoiceActionDialog(screen, std::move(onResult));
    });
    co_return co_await std::move(showing);
}

} // namespace korvo
