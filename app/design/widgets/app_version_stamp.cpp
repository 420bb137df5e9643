#include "design/widgets/app_version_stamp.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace korvo {

namespace app_version_stamp_cpp {

constexpr double kFontSize = 11;
constexpr double kLetterSpacing = 0.3;
constexpr int kVerticalPadding = 6;
constexpr int kHorizontalPadding = 6;
constexpr double kRippleRadius = 6;

QCoro::Task<void> resolveInto(
    AppVersion &version, QPointer<AppVersionBuilder> view, std::function<void(const AppVersionInfo &)> show)
{
    QCoro::Task<AppVersionInfo> resolving = version.resolve();
    const AppVersionInfo info = co_await std::move(resolving);
    if (view) {
        show(info);
    }
}

} // namespace app_version_stamp_cpp

void app_version_footer::copyAppVersion(QWidget *context, const AppVersionInfo &info)
{
    const QString text = info.fullDisplay();
    QGuiApplication::clipboard()->setText(text);
    if (context) {
        KorvoSnackbar::show(context, l10n::text(QStringLiteral("app_version.copied"), { text }),
            KorvoSnackbarKind::success, 2000);
    }
}

AppVersionBuilder::AppVersionBuilder(AppVersion &version, Builder build, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(build))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedSize(0, 0);
    if (version.cached()) {
        showVersion(*version.cached());
        return;
    }
    QPointer<AppVersionBuilder> self(this);
    startDetached(app_version_stamp_cpp::resolveInto(
                      version, self, [self](const AppVersionInfo &info) { self->showVersion(info); }),
        QStringLiteral("AppVersionBuilder"));
}

void AppVersionBuilder::showVersion(const AppVersionInfo &info)
{
    if (info.version.isEmpty() || m_content) {
        return;
    }
    m_content = m_build(info);
    if (!m_content) {
        return;
    }
    layout()->addWidget(m_content);
    m_content->show();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    updateGeometry();
}

AppVersionStamp::AppVersionStamp(AppVersion &version, QColor color, QWidget *parent)
    : AppVersionBuilder(
        version,
        [color](const AppVersionInfo &info) -> QWidget * { return new AppVersionStampText(info, color); },
        parent)
{
}

QString AppVersionStamp::text() const
{
    auto *stamp = qobject_cast<AppVersionStampText *>(content());
    return stamp ? stamp->text() : QString();
}

AppVersionStampText::AppVersionStampText(AppVersionInfo info, QColor color, QWidget *parent)
    : QAbstractButton(parent)
    , m_info(std::move(info))
    , m_color(std::move(color))
{
    setText(u'v' + m_info.fullDisplay());
    // Version numbers read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(l10n::text(QStringLiteral("app_version.tap_to_copy")).toHtmlEscaped());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this,
        [this] { app_version_footer::copyAppVersion(window(), m_info); });
}

QFont AppVersionStampText::stampFont() const
{
    KorvoTextStyle style = KorvoText::body().withSize(app_version_stamp_cpp::kFontSize).withWeight(500);
    style.letterSpacing = app_version_stamp_cpp::kLetterSpacing;
    return style.font(KorvoTextScale::fontScale(this));
}

QSize AppVersionStampText::sizeHint() const
{
    const QFontMetricsF metrics(stampFont());
    return QSize(qCeil(metrics.horizontalAdvance(text())) + 2 * app_version_stamp_cpp::kHorizontalPadding,
        qCeil(metrics.height()) + 2 * app_version_stamp_cpp::kVerticalPadding);
}

void AppVersionStampText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus()) {
        QColor wash = m_color;
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        QPainterPath path;
        path.addRoundedRect(
            QRectF(rect()), app_version_stamp_cpp::kRippleRadius, app_version_stamp_cpp::kRippleRadius);
        painter.fillPath(path, wash);
    }
    painter.setFont(stampFont());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace korvo
