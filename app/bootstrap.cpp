#include "bootstrap.h"

#include "core/localisation/app_locales.h"
#include "core/localisation/company_country_source.h"
#include "core/localisation/regional_locale_sync.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "design/foundation/korvo_style.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/theme/presentation/cubit/theme_cubit.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <exception>
#include <memory>

namespace korvo {

namespace {
namespace bootstrap {

// The window and what lives as long as it.
struct Root {
    std::unique_ptr<RegionalLocaleSync> regionalLocale;
    std::unique_ptr<QMainWindow> window;
};

QCoro::Task<void> start(QApplication &application, Root &root)
{
    try {
        di::ServiceRegistry &registry = di::sl();
        co_await di::injection_container::init(registry);

        // Applies the stored light or dark mode before the first widget is built.
        registry.get<ThemeCubit>();
        korvo_ui::applyPalette(application);

        // Arabic follows the company's country for as long as the window lives.
        root.regionalLocale
            = std::make_unique<RegionalLocaleSync>(companyCountrySource(registry.get<db::AppDatabase>()),
                registry.get<CurrentLocale>(), &registry.get<PreferenceStore>());

        root.window = std::make_unique<QMainWindow>();
        root.window->setWindowTitle(QStringLiteral("Korvo"));
        auto *label = new QLabel(QStringLiteral("Korvo"), root.window.get());
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSize(32);
        label->setFont(font);
        root.window->setCentralWidget(label);
        root.window->resize(1280, 800);
        root.window->show();
    } catch (const std::exception &error) {
        qDebug() << "Bootstrap: Uncaught error:" << error.what();
        QCoreApplication::exit(1);
    }
}

} // namespace bootstrap
} // namespace

int runApp(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    korvo_ui::registerFonts();

    bootstrap::Root root;
    // Inside the event loop, so that a failed start can end it.
    QTimer::singleShot(0, &application, [&application, &root] { bootstrap::start(application, root); });
    const int code = QApplication::exec();
    root = {};
    return code;
}

} // namespace korvo
