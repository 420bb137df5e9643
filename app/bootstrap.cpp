#include "bootstrap.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace korvo {

int runApp(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));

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
