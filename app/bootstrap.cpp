#include "bootstrap.h"

#include "core/settings/preference_store.h"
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
