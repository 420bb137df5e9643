#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "database/tables/products.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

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

// Keeps a screenshot of a modal over a phone window (its sheet) and over a desktop window (its
// dialog) in every look, as "<stem>_<sheet|dialog>_<look>.png". `open` opens it over the host.
inline void shootModals(
    const QString &stem, const std::function<KorvoModal *(QWidget &host, bool sheet)> &open)
{
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            TestRegistry registry;
            CartLook look(registry, dark, rtl);
            for (const bool sheet : { false, true }) {
                QWidget host;
                host.setLayoutDirection(look.direction());
                host.resize(sheet ? 390 : 1000, sheet ? 844 : 760);
                host.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
                KorvoModal *modal = open(host, sheet);
                EXPECT_TRUE(modal) << stem.toStdString();
                if (!modal) {
                    continue;
                }
                QTest::qWait(30);
                EXPECT_TRUE(saveArtifact(host.grab().toImage(),
                    QStringLiteral("%1_%2_%3.png")
                        .arg(stem, sheet ? QStringLiteral("sheet") : QStringLiteral("dialog"), look.name())));
                modal->finish(std::nullopt);
            }
        }
    }
}

// A catalogue product as cart lines carry it.
inline db::Product cartProduct(qint64 id, const QString &name)
{
    db::Product product;
    product.id = id;
    product.name = name;
    return product;
}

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
