#include "design/widgets/pin_code_dialog.h"

#include "core/localisation/translator.h"
#include "core/services/pin_code_checker.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace korvo {

namespace {
namespace pin_code_dialog {

constexpr QRgb kBlue = 0xFF4169E1;
constexpr QRgb kRed = 0xFFFC1854;
constexpr QRgb kGreen = 0xFF198754;

double u(double n)
{
    return WindowMetrics::current().screenRelative(n);
}

QRgb grey()
{
    return legacy::isDark() ? 0xFFB0B0B0 : 0xFF57636F;
}

KorvoModal *open(QWidget *anchor, PinCodeDialogType type, const QString &title, const QString &subtitle,
    bool dismissible, PinCodeDialog::Result onResult)
{
    auto *dialog = new PinCodeDialog(type, title, subtitle, dismissible, di::sl().get<PinCodeChecker>());
    KorvoModal *modal = KorvoModal::open(anchor, dialog, dismissible, QColor(0, 0, 0, 89));
    if (!modal) {
        delete dialog;
        if (onResult) {
            onResult(false);
        }
        return nullptr;
    }
    QObject::connect(
        dialog, &PinCodeDialog::done, modal, [modal](bool success) { modal->finish(success ? 1 : 0); });
    QObject::connect(modal, &KorvoModal::finished, modal, [onResult](std::optional<int> result) {
        if (onResult) {
            onResult(result.value_or(0) == 1);
        }
    });
    dialog->setFocus();
    return modal;
}

} // namespace pin_code_dialog
} // namespace

KorvoModal *PinCodeDialog::showVerifyDialog(
    QWidget *anchor, Result onResult, const QString &subtitle, const QString &title, bool isDismissible)
{
    return pin_code_dialog::open(anchor, PinCodeDialogType::verify,
        title.isEmpty() ? l10n::text(QStringLiteral("enter_pin_code")) : title, subtitle, isDismissible,
        std::move(onResult));
}

KorvoModal *PinCodeDialog::showSetupDialog(
    QWidget *anchor, Result onResult, const QString &subtitle, const QString &title)
{
    return pin_code_dialog::open(
        anchor, PinCodeDialogType::setup, title, subtitle, false, std::move(onResult));
}

KorvoModal *PinCodeDialog::showChangeDialog(
    QWidget *anchor, Result onResult, const QString &subtitle, const QString &title)
{
    return pin_code_dialog::open(
        anchor, PinCodeDialogType::change, title, subtitle, false, std::move(onResult));
}

PinCodeDialog::PinCodeDialog(PinCodeDialogType type, const QString &title, const QString &subtitle,
    bool isDismissible, PinCodeChecker &checker, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_dismissible(isDismissible)
    , m_checker(checker)
    , m_shakeAnimation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMaximumWidth(360);
    m_shakeAnimation->setDuration(500);
    m_shakeAnimation->setStartValue(0.0);
    m_shakeAnimation->setEndValue(10.0);
    m_shakeAnimation->setEasingCurve(QEasingCurve::InElastic);
    connect(m_shakeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shake = v.toDouble();
        update();
    });
    connect(m_shakeAnimation, &QVariantAnimation::finished, this, [this] {
        m_shake = 0;
        update();
    });
}

QString PinCodeDialog::shownTitle() const
{
    if (m_type != PinCodeDialogType::change) {
        return m_title;
    }
    static const char *titles[] = { "enter_current_pin", "enter_new_pin", "confirm_new_pin" };
    return l10n::text(QString::fromLatin1(titles[m_step - 1]));
}

QString PinCodeDialog::shownSubtitle() const
{
    if (m_type != PinCodeDialogType::change) {
        return m_subtitle;
    }
    static const char *subtitles[]
        = { "enter_current_pin_to_change", "enter_new_4_digit_pin", "enter_new_pin_again" };
    return l10n::text(QString::fromLatin1(subtitles[m_step - 1]));
}

void PinCodeDialog::pressDigit(int digit)
{
    if (m_busy || m_digits.size() >= 4) {
        return;
    }
    m_digits.append(QChar(u'0' + digit));
    m_error.clear();
    update();
    if (m_digits.size() == 4) {
        handlePinComplete();
    }
}

void PinCodeDialog::pressDelete()
{
    if (m_busy || m_digits.isEmpty()) {
        return;
    }
    m_digits.chop(1);
    m_error.clear();
    update();
}

void PinCodeDialog::pressClear()
{
    if (m_busy) {
        return;
    }
    m_digits.clear();
    m_error.clear();
    update();
}

void PinCodeDialog::pressCancel()
{
    if (m_busy || !m_dismissible) {
        return;
    }
    Q_EMIT done(false);
}

QCoro::Task<void> PinCodeDialog::handlePinComplete()
{
    QPointer<PinCodeDialog> self(this);
    m_busy = true;
    const QString pin = m_digits;
    try {
        switch (m_type) {
        case PinCodeDialogType::verify:
            if (co_await m_checker.verifyPinCode(pin)) {
                if (self) {
                    closeWithSuccess();
                }
            } else if (self) {
                refuse(QStringLiteral("incorrect_pin_code"));
            }
            break;
        case PinCodeDialogType::setup:
            if (co_await m_checker.enablePinCode(pin)) {
                if (self) {
                    closeWithSuccess();
                }
            } else if (self) {
                m_error = l10n::text(QStringLiteral("error_setting_pin_code"));
                m_digits.clear();
            }
            break;
        case PinCodeDialogType::change:
            if (m_step == 1) {
                if (co_await m_checker.verifyPinCode(pin)) {
                    if (self) {
                        m_currentPin = pin;
                        m_step = 2;
                        m_digits.clear();
                    }
                } else if (self) {
                    refuse(QStringLiteral("incorrect_current_pin"));
                }
            } else if (m_step == 2) {
                m_newPin = pin;
                m_step = 3;
                m_digits.clear();
            } else if (pin == m_newPin) {
                if (co_await m_checker.changePinCode(m_currentPin, m_newPin)) {
                    if (self) {
                        closeWithSuccess();
                    }
                } else if (self) {
                    m_error = l10n::text(QStringLiteral("error_changing_pin_code"));
                    m_step = 1;
                    m_currentPin.clear();
                    m_newPin.clear();
                    m_digits.clear();
                }
            } else {
                refuse(QStringLiteral("pin_codes_do_not_match"));
                m_step = 2;
            }
            break;
        }
    } catch (...) {
        if (self) {
            m_error = l10n::text(QStringLiteral("error_occurred"));
        }
    }
    if (self) {
        m_busy = false;
        update();
    }
}

void PinCodeDialog::refuse(const QString &key)
{
    m_error = l10n::text(key);
    // Desktops have no vibration motor; the shake carries the refusal.
    m_shakeAnimation->stop();
    m_shakeAnimation->start();
    m_digits.clear();
    update();
}

void PinCodeDialog::closeWithSuccess()
{
    m_succeeded = true;
    update();
    QTimer::singleShot(350, this, [this] { Q_EMIT done(true); });
}

double PinCodeDialog::padsTop() const
{
    using pin_code_dialog::u;
    const bool subtitle = !shownSubtitle().isEmpty();
    const double header = u(18) * 2 + u(30) + u(18) + u(19) * 1.4 + (subtitle ? u(6) + u(13) * 1.5 : 0);
    const double errorRoom = u(16) + u(12) * 1.5 + 2 * u(8);
    return u(28) + header + u(28) + u(36) + errorRoom + u(20);
}

QSize PinCodeDialog::sizeHint() const
{
    using pin_code_dialog::u;
    const double keysHeight = 4 * u(56) + 3 * u(10);
    const double h = padsTop() + keysHeight + (m_dismissible ? u(12) + u(40) : u(4)) + u(20);
    return QSize(360, static_cast<int>(h));
}

QList<PinCodeDialog::Key> PinCodeDialog::keys() const
{
    using pin_code_dialog::u;
    QList<Key> list;
    const double key = u(56);
    const double gap = u(10);
    const double top = padsTop();
    const double columnWidth = (width() - 2 * u(24)) / 3.0;
    const int layout[4][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { -1, 0, -2 } };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double cx = u(24) + columnWidth * (c + 0.5) + m_shake;
            list.append({ QRectF(cx - key / 2, top + r * (key + gap), key, key), layout[r][c] });
        }
    }
    if (m_dismissible) {
        list.append(
            { QRectF(width() / 2.0 - u(60) + m_shake, top + 4 * key + 3 * gap + u(12), u(120), u(40)), -3 });
    }
    return list;
}

void PinCodeDialog::paintEvent(QPaintEvent *)
{
    using namespace pin_code_dialog;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = legacy::isDark();
    painter.translate(m_shake, 0);
    korvo_ui::paintBox(painter, QRectF(rect()), u(28), QColor::fromRgba(dark ? 0xFF1E1E1E : 0xFFFFFFFF));
    double y = u(28);
    // Header badge.
    const double badge = u(30) + 2 * u(18);
    const QRectF badgeRect(width() / 2.0 - badge / 2, y, badge, badge);
    korvo_ui::paintShadows(painter, badgeRect, badge / 2, { { 0x594169E1, 8, 20 } });
    QLinearGradient gradient(badgeRect.topLeft(), badgeRect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(kBlue));
    gradient.setColorAt(1, QColor::fromRgba(0xFF1840BB));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(badgeRect);
    paintIcon(painter, m_succeeded ? KorvoIcon::lockOpen : KorvoIcon::lock, badgeRect, u(30), Qt::white);
    y += badge + u(18);
    const KorvoTextStyle titleStyle = KorvoText::body()
                                          .withSize(u(19))
                                          .withWeight(700)
                                          .withColor(dark ? 0xFFFFFFFFu : 0xFF000000u)
                                          .withLineHeight(1.4);
    korvo_ui::drawText(painter, QRectF(u(24), y, width() - 2 * u(24), titleStyle.lineHeightPx()),
        shownTitle(), titleStyle, 1, Qt::AlignCenter);
    y += titleStyle.lineHeightPx();
    const QString subtitle = shownSubtitle();
    if (!subtitle.isEmpty()) {
        y += u(6);
        const KorvoTextStyle subStyle = KorvoText::body().withSize(u(13)).withColor(grey());
        korvo_ui::drawText(painter, QRectF(u(24), y, width() - 2 * u(24), subStyle.lineHeightPx()), subtitle,
            subStyle, 1, Qt::AlignCenter);
        y += subStyle.lineHeightPx();
    }
    y += u(28);
    // Dots.
    const QColor dotColor = QColor::fromRgba(m_succeeded ? kGreen : !m_error.isEmpty() ? kRed : kBlue);
    const double filled = u(36);
    const double empty = u(28);
    const double slot = filled + 2 * u(9);
    double x = width() / 2.0 - 2 * slot;
    for (int i = 0; i < 4; ++i) {
        const QPointF centre(x + slot / 2, y + filled / 2);
        if (i < m_digits.size() || m_succeeded) {
            korvo_ui::paintShadows(painter,
                QRectF(centre.x() - filled / 2, centre.y() - filled / 2, filled, filled), filled / 2,
                { { KorvoColors::withOpacity(dotColor, 0.4).rgba(), 2, 8 } });
            painter.setPen(QPen(dotColor, 2));
            painter.setBrush(dotColor);
            painter.drawEllipse(centre, filled / 2 - 1, filled / 2 - 1);
        } else {
            painter.setPen(QPen(KorvoColors::withOpacity(grey(), 0.35), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, empty / 2 - 1, empty / 2 - 1);
        }
        x += slot;
    }
    y += filled;
    if (!m_error.isEmpty()) {
        y += u(16);
        const KorvoTextStyle errorStyle = KorvoText::body().withSize(u(12)).withWeight(600).withColor(kRed);
        const double w = std::min(
            width() - 2 * u(24), korvo_ui::textWidth(m_error, errorStyle, 1) + u(16) + u(8) + 2 * u(14));
        const QRectF box(width() / 2.0 - w / 2, y, w, errorStyle.lineHeightPx() + 2 * u(8));
        korvo_ui::paintBox(painter, box, u(12), KorvoColors::withOpacity(kRed, 0.08));
        paintIcon(painter, KorvoIcon::errorOutline,
            QRectF(box.left() + u(14), box.top(), u(16), box.height()), u(16), QColor::fromRgba(kRed));
        korvo_ui::drawText(painter, box.adjusted(u(14) + u(16) + u(8), 0, -u(14), 0), m_error, errorStyle, 1,
            Qt::AlignCenter);
    }
    painter.translate(-m_shake, 0);
    const QColor keyFill = QColor::fromRgba(dark ? 0xFF121212 : 0xFFE8EDFB);
    for (const Key &k : keys()) {
        if (k.digit >= 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(keyFill);
            painter.drawEllipse(k.rect);
            korvo_ui::drawText(painter, k.rect, QString::number(k.digit),
                KorvoText::body().withSize(u(22)).withWeight(600).withColor(dark ? 0xFFFFFFFFu : 0xFF000000u),
                1, Qt::AlignCenter);
        } else if (k.digit == -3) {
            korvo_ui::drawText(painter, k.rect, l10n::text(QStringLiteral("cancel")),
                KorvoText::body().withSize(u(14)).withWeight(500).withColor(grey()), 1, Qt::AlignCenter);
        } else {
            paintIcon(painter, k.digit == -1 ? KorvoIcon::close : KorvoIcon::backspace, k.rect, u(22),
                QColor::fromRgba(grey()));
        }
    }
}

void PinCodeDialog::mouseReleaseEvent(QMouseEvent *event)
{
    for (const Key &k : keys()) {
        if (!k.rect.contains(event->position())) {
            continue;
        }
        if (k.digit >= 0) {
            pressDigit(k.digit);
        } else if (k.digit == -1) {
            pressClear();
        } else if (k.digit == -2) {
            pressDelete();
        } else {
            pressCancel();
        }
        return;
    }
}

void PinCodeDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        pressDigit(key - Qt::Key_0);
    } else if (key == Qt::Key_Backspace) {
        pressDelete();
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace korvo
