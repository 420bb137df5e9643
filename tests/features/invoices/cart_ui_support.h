#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "design/foundation/korvo_style.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>

namespace korvo::test {

// One look of the cart screenshots: light or dark, English left to right or Arabic right to
// left, with the program's own texts. Undone when the guard goes.
class CartLook {
public:
    CartLook(TestRegistry &registry, bool dark, bool rtl)
        : m_registry(registry)
    {
        if (!registry.registry().isRegistered<Translator>()) {
            registry.registry().registerLazySingleton<Translator>(
                [&registry] { return std::make_shared<TableTranslator>(registry.locale()); });
        }
        registry.locale().switchTo(AppLocale { rtl ? QStringLiteral("ar") : QStringLiteral("en"), {} });
        registry.appearance().dark = dark;
        korvo_ui::registerFonts();
        korvo_ui::applyPalette(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        m_direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        m_name = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
            rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    }
    ~CartLook()
    {
        m_registry.appearance().dark = false;
        korvo_ui::applyPalette(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    }
    Qt::LayoutDirection direction() const { return m_direction; }
    // "light_ltr", "dark_rtl", ...
    const QString &name() const { return m_name; }

private:
    TestRegistry &m_registry;
    Qt::LayoutDirection m_direction;
    QString m_name;
};

// Types text as key presses, also characters QTest has no key for (Arabic digits and marks).
inline void typeChars(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

} // namespace korvo::test
