#include "design/utils/app_utils.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "core/theme/legacy_theme.h"
#include "core/utils/user_notices.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace korvo {

namespace {
namespace app_utils {

QWidget *activeWindow()
{
    if (QWidget *w = QApplication::activeWindow()) {
        return w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

class ToastSink : public UserNotices {
public:
    void show(const QString &text, QRgb color, int durationMs, Icon icon, Kind) override
    {
        const KorvoIcon shown = icon == Icon::wifiOff ? KorvoIcon::wifiOff
            : icon == Icon::cloudSync                 ? KorvoIcon::cloudSync
                                                      : KorvoIcon::errorOutline;
        AppUtils::showGlobalError(text, QColor::fromRgba(color), durationMs, shown);
    }
};

class ProgressCard : public QWidget {
public:
    ProgressCard()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new AnimatedLoadingWidget(
            60, QColor::fromRgba(legacy::kPrimary), l10n::text(QStringLiteral("generating_report"))));
    }
    QSize sizeHint() const override { return { 280, 220 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        korvo_ui::paintBox(
            painter, QRectF(rect()), 10, QColor::fromRgba(legacy::isDark() ? 0xFF2D2D2D : 0xFFFFFFFF));
    }
};

} // namespace app_utils
} // namespace

KorvoToast::KorvoToast(QWidget *window, const QString &title, const QString &description, QColor color,
    KorvoIcon icon, Place place, int durationMs, bool filled)
    : QWidget(window)
    , m_title(title)
    , m_description(description)
    , m_color(color)
    , m_icon(icon)
    , m_place(place)
    , m_filled(filled)
{
    setCursor(Qt::PointingHandCursor);
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
    this->place();
    show();
    raise();
}

void KorvoToast::place()
{
    const int w = std::min(380, parentWidget()->width() - 24);
    const int h = m_description.isEmpty() ? 48 : 66;
    const int x = m_place == Place::topCentre                  ? (parentWidget()->width() - w) / 2
        : parentWidget()->layoutDirection() == Qt::RightToLeft ? parentWidget()->width() - w - 12
                                                               : 12;
    setGeometry(x, 8, w, h);
}

void KorvoToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = legacy::isDark();
    const QColor ink = QColor::fromRgba(dark ? 0xFF1E1E1E : 0xFFFFFFFF);
    const QColor fill = m_filled ? m_color : ink;
    const QColor content = m_filled ? ink : m_color;
    korvo_ui::paintShadows(painter, QRectF(rect()).adjusted(4, 4, -4, -4), 12, { { 0x220F1733, 4, 12 } });
    korvo_ui::paintBox(painter, QRectF(rect()), 12, fill, m_filled ? QColor() : m_color, 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    paintIcon(painter, m_icon, QRectF(rtl ? width() - 40 : 12, 0, 28, height()), 20, content);
    const QRectF text(rtl ? 12 : 48, 0, width() - 60, height());
    if (m_description.isEmpty()) {
        korvo_ui::drawText(painter, text, m_title, KorvoText::body().withWeight(600), 1,
            Qt::AlignVCenter | Qt::AlignLeft, content);
        return;
    }
    korvo_ui::drawText(painter, text.adjusted(0, 10, 0, -height() / 2.0), m_title,
        KorvoText::body().withWeight(600), 1, Qt::AlignVCenter | Qt::AlignLeft, content);
    const QColor descriptionColor
        = m_filled ? content : QColor::fromRgba(dark ? 0xFF121212 : 0xFFE8EDFB).darker(300);
    korvo_ui::drawText(painter, text.adjusted(0, height() / 2.0, 0, -10), m_description, KorvoText::label(),
        1, Qt::AlignVCenter | Qt::AlignLeft, descriptionColor);
}

void KorvoToast::mouseReleaseEvent(QMouseEvent *)
{
    deleteLater();
}

KorvoToast *AppUtils::showToast(const QString &messageKey, const QString &titleKey, QWidget *anchor)
{
    if (!anchor || !anchor->window()) {
        return nullptr;
    }
    return showToastText(l10n::text(titleKey), l10n::text(messageKey), anchor);
}

KorvoToast *AppUtils::showToastText(const QString &title, const QString &message, QWidget *anchor)
{
    if (!anchor || !anchor->window()) {
        return nullptr;
    }
    return new KorvoToast(anchor->window(), title, message, QColor::fromRgba(legacy::kPrimary),
        KorvoIcon::info, KorvoToast::Place::topLeft, 1000, true);
}

KorvoToast *AppUtils::showErrorToast(const QString &messageKey, const QString &titleKey, QWidget *anchor)
{
    if (!anchor || !anchor->window()) {
        return nullptr;
    }
    return new KorvoToast(anchor->window(), l10n::text(titleKey), l10n::text(messageKey),
        QColor::fromRgba(0xFFFC1854), KorvoIcon::info, KorvoToast::Place::topLeft, 1000, false);
}

KorvoToast *AppUtils::showGlobalError(const QString &text, QColor color, int durationMs, KorvoIcon icon)
{
    QWidget *window = app_utils::activeWindow();
    if (!window) {
        return nullptr;
    }
    return new KorvoToast(
        window, text, QString(), color, icon, KorvoToast::Place::topCentre, durationMs, true);
}

void AppUtils::installGlobalNotices()
{
    static app_utils::ToastSink sink;
    UserNotices::setSink(&sink);
}

QCoro::Task<void> runExcelExport(
    QWidget *anchor, std::function<QCoro::Task<std::optional<QString>>()> exportFile)
{
    QPointer<QWidget> screen(anchor);
    QPointer<KorvoModal> progress = KorvoModal::open(anchor, new app_utils::ProgressCard, false);
    std::optional<QString> path;
    QString failure;
    bool failed = false;
    try {
        path = co_await exportFile();
    } catch (const KorvoException &error) {
        // A named failure reads as its sentence, never as its class.
        failed = true;
        failure = ApiErrorHandler::getReadableMessage(error);
    } catch (const std::exception &error) {
        failed = true;
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failed = true;
    }
    if (!screen) {
        co_return;
    }
    if (progress) {
        progress->finish(std::nullopt);
    }
    if (failed) {
        KorvoSnackbar::show(screen,
            l10n::text(QStringLiteral("excel_export_error")) + QStringLiteral(": ") + failure,
            KorvoSnackbarKind::error);
    } else if (!path) {
        KorvoSnackbar::show(
            screen, l10n::text(QStringLiteral("excel_save_cancelled")), KorvoSnackbarKind::warning);
    } else {
        const qsizetype cut = std::max(path->lastIndexOf(u'/'), path->lastIndexOf(u'\\'));
        KorvoSnackbar::show(screen,
            l10n::text(QStringLiteral("excel_saved_success")) + QStringLiteral(": ") + path->mid(cut + 1),
            KorvoSnackbarKind::success);
    }
}

} // namespace korvo
