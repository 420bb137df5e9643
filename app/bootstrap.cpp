#include "bootstrap.h"

#include "core/localisation/company_country_source.h"
#include "core/localisation/regional_locale_sync.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "design/foundation/korvo_style.h"
#include "features/theme/presentation/cubit/theme_cubit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace korvo {

int runApp(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    korvo_ui::registerFonts();
    // Applies the stored light or dark mode to the palette before the first widget is built.
    ThemeCubit theme(PreferenceStore::instance());
    korvo_ui::applyPalette(application);

    // The one local database; the first block opens (creates or upgrades) it.
    db::AppDatabase database;
    // Arabic follows the company's country for as long as the window lives.
    RegionalLocaleSync regionalLocale(companyCountrySource(database), &PreferenceStore::instance());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvo"));
    auto *label = new QLabel(QStringLiteral("Korvo"), &window);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(32);
    label->setFont(font);
    window.setCentralWidget(label);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}

} // namespace korvo
