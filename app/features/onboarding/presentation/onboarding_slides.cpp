#include "features/onboarding/presentation/onboarding_slides.h"

#include <algorithm>
#include <cmath>

namespace korvo::onboarding {

const std::array<OnboardingSlide, kSlideCount> &slides()
{
    static const std::array<OnboardingSlide, kSlideCount> all { {
        { QStringLiteral("assets/images/onboarding/onboarding_1.png"), KorvoIcon::store, 0xFF6B78EC,
            QStringLiteral("welcome_to_korvo"), QStringLiteral("onb_welcome_desc"),
            { QStringLiteral("onb_tag_arabic_first"), QStringLiteral("onb_tag_all_devices"),
                QStringLiteral("onb_tag_multi_user") } },
        { QStringLiteral("assets/images/onboarding/onboarding_2.png"), KorvoIcon::cloudSync, 0xFF13A9A3,
            QStringLiteral("onb_offline_title"), QStringLiteral("onb_offline_desc"),
            { QStringLiteral("onb_tag_instant_save"), QStringLiteral("onb_tag_auto_sync"),
                QStringLiteral("onb_tag_background_sync") } },
        { QStringLiteral("assets/images/onboarding/onboarding_3.png"), KorvoIcon::cart, 0xFFF58634,
            QStringLiteral("onb_pos_title"), QStringLiteral("onb_pos_desc"),
            { QStringLiteral("onb_tag_barcode"), QStringLiteral("onb_tag_invoice_types"),
                QStringLiteral("onb_tag_thermal_print") } },
        { QStringLiteral("assets/images/onboarding/onboarding_4.png"), KorvoIcon::inbox, 0xFF7A5BD4,
            QStringLiteral("onb_inventory_title"), QStringLiteral("onb_inventory_desc"),
            { QStringLiteral("onb_tag_multi_warehouse"), QStringLiteral("onb_tag_stock_transfer"),
                QStringLiteral("onb_tag_stocktaking") } },
        { QStringLiteral("assets/images/onboarding/onboarding_5.png"), KorvoIcon::chart, 0xFF1FAE6B,
            QStringLiteral("onb_reports_title"), QStringLiteral("onb_reports_desc"),
            { QStringLiteral("onb_tag_net_profit"), QStringLiteral("onb_tag_customer_statement"),
                QStringLiteral("onb_tag_export") } },
    } };
    return all;
}

QString resourcePath(const OnboardingSlide &slide)
{
    return QStringLiteral(":/") + slide.imagePath;
}

int currentIndex(double page)
{
    return std::clamp(int(std::round(page)), 0, kLastIndex);
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto mixChannel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mixChannel(from.redF(), to.redF())),
        float(mixChannel(from.greenF(), to.greenF())), float(mixChannel(from.blueF(), to.blueF())),
        float(mixChannel(from.alphaF(), to.alphaF())));
}

QColor accentAt(double page)
{
    const int low = std::clamp(int(std::floor(page)), 0, kLastIndex);
    const int high = std::clamp(int(std::ceil(page)), 0, kLastIndex);
    return blend(QColor::fromRgba(slides()[size_t(low)].accent),
        QColor::fromRgba(slides()[size_t(high)].accent), page - std::floor(page));
}

} // namespace korvo::onboarding
