#include "features/root/presentation/ostrel_app.h"

#include "core/localisation/app_locales.h"
#include "core/localisation/company_country_source.h"
#include "core/localisation/regional_locale_sync.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "design/layout/adaptive_layout.h"
#include "design/layout/system_bars_layer.h"
#include "di/service_registry.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "features/theme/presentation/theme_frame_binding.h"
#include "router/app_router.h"
#include "router/router_view.h"

#include <QVBoxLayout>

namespace korvo {

OstrelApp::OstrelApp(di::ServiceRegistry &registry, const QString &startLocation, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_router(&registry.get<router::AppRouter>())
{
    if (!m_router->started()) {
        m_router->start(startLocation);
    }
    if (registry.isRegistered<db::AppDatabase>() && registry.isRegistered<CurrentLocale>()) {
        PreferenceStore *store
            = registry.isRegistered<PreferenceStore>() ? &registry.get<PreferenceStore>() : nullptr;
        m_regionalLocale = std::make_unique<RegionalLocaleSync>(
            companyCountrySource(registry.get<db::AppDatabase>()), registry.get<CurrentLocale>(), store);
    }

    ThemeCubit *theme = registry.isRegistered<ThemeCubit>() ? &registry.get<ThemeCubit>() : nullptr;
    FontScaleCubit *fontScale
        = registry.isRegistered<FontScaleCubit>() ? &registry.get<FontScaleCubit>() : nullptr;
    router::AppRouter *appRouter = m_router;
    m_frame = buildAppFrame(
        [this, appRouter]() -> QWidget * {
            auto *view = new router::RouterView(*appRouter, &OstrelApp::wrapPage);
            m_view = view;
            return view;
        },
        theme, fontScale, this);

    if (registry.isRegistered<CurrentLocale>()) {
        CurrentLocale &locale = registry.get<CurrentLocale>();
        // Every page is built again in the new language.
        connect(&locale, &CurrentLocale::localeChanged, this, [this] {
            applyDirection();
            m_frame->drop();
        });
    }
    applyDirection();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

OstrelApp::~OstrelApp() = default;

QWidget *OstrelApp::wrapPage(QWidget *page)
{
    // The page never sees system insets: the layer keeps them and paints the bars.
    return new SystemBarsLayer(page);
}

void OstrelApp::applyDirection()
{
    if (!m_registry.isRegistered<CurrentLocale>()) {
        return;
    }
    const AppLocale locale = m_registry.get<CurrentLocale>().locale();
    setLayoutDirection(locale.language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace korvo
