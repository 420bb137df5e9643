#include "features/auth/presentation/widgets/auth_look.h"

#include "core/links/link_policy.h"
#include "core/links/web_links.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/utils/app_language_switch.h"
#include "design/utils/app_utils.h"
#include "di/service_registry.h"

#include <QDate>
#include <QUrl>

namespace korvo::auth_look {

double dp(double n)
{
    return WindowMetrics::current().screenRelative(n);
}

QColor brand(double opacity)
{
    QColor c = QColor::fromRgba(kBrand);
    c.setAlphaF(float(opacity));
    return c;
}

QColor cardColor()
{
    return QColor::fromRgba(legacy::isDark() ? 0xFF2D2D2D : 0xFFFFFFFF);
}

QColor primaryText()
{
    return QColor::fromRgba(legacy::isDark() ? 0xFFFFFFFF : 0xFF000000);
}

QColor secondaryText()
{
    return QColor::fromRgba(legacy::isDark() ? 0xFFB0B0B0 : 0xFF57636F);
}

QColor softBorder()
{
    return QColor::fromRgba(legacy::isDark() ? 0xFF404040 : 0xFFE0E0E0);
}

QColor over(const QColor &base, const QColor &top)
{
    const double a = top.alphaF();
    auto channel = [a](double b, double t) { return b * (1 - a) + t * a; };
    return QColor::fromRgbF(float(channel(base.redF(), top.redF())),
        float(channel(base.greenF(), top.greenF())), float(channel(base.blueF(), top.blueF())));
}

KorvoToast *toast(QWidget *anchor, const QString &text, ToastKind kind, int durationMs)
{
    if (!anchor || !anchor->window()) {
        return nullptr;
    }
    QColor colour;
    KorvoIcon icon = KorvoIcon::info;
    switch (kind) {
    case ToastKind::success:
        colour = QColor::fromRgba(0xFF1FAE6B);
        icon = KorvoIcon::checkCircle;
        break;
    case ToastKind::error:
        colour = QColor::fromRgba(kError);
        icon = KorvoIcon::errorOutline;
        break;
    case ToastKind::warning:
        colour = QColor::fromRgba(0xFFE2A312);
        icon = KorvoIcon::warning;
        break;
    }
    return new KorvoToast(
        anchor->window(), text, {}, colour, icon, KorvoToast::Place::topCentre, durationMs, true);
}

namespace {
namespace auth_look_cpp {

bool openLink(const QUrl &url)
{
    if (!url.isValid() || !di::sl().isRegistered<UrlLauncher>()) {
        return false;
    }
    return openExternalLink(di::sl().get<UrlLauncher>(), url);
}

QString webLink(bool terms)
{
    if (!di::sl().isRegistered<PreferenceStore>()) {
        return {};
    }
    const WebLinks links = WebLinks::fromSettings(di::sl().get<PreferenceStore>());
    const QString tag = currentAppLanguage();
    return terms ? links.terms(tag) : links.privacy(tag);
}

} // namespace auth_look_cpp
} // namespace

bool openSupportChat()
{
    if (!di::sl().isRegistered<PreferenceStore>()) {
        return false;
    }
    const QString address
        = di::sl().get<PreferenceStore>().getString(QStringLiteral("support_chat_url")).value_or(QString());
    const QUrl url(address.trimmed());
    // The chat carries the support number only over https.
    if (url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        return false;
    }
    return auth_look_cpp::openLink(url);
}

bool openTermsPage()
{
    return auth_look_cpp::openLink(QUrl(auth_look_cpp::webLink(true)));
}

bool openPrivacyPage()
{
    return auth_look_cpp::openLink(QUrl(auth_look_cpp::webLink(false)));
}

QString copyrightText()
{
    return l10n::textNamed(QStringLiteral("copyright_text"),
        { { QStringLiteral("year"), QString::number(QDate::currentDate().year()) } });
}

} // namespace korvo::auth_look
