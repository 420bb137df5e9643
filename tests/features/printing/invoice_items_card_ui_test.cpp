#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "core/theme/korvo_palette.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/printing/presentation/widgets/invoice_items_card.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
namespace invoice_items_card_ui_test {

using namespace korvo;
using namespace korvo::invoice_details_desk;

void itemsCardTranslations(test::TestRegistry &registry, const QString &language)
{
    if (!registry.registry().isRegistered<Translator>()) {
        registry.registry().registerLazySingleton<Translator>(
            [&registry] { return std::make_shared<TableTranslator>(registry.locale()); });
    }
    registry.locale().switchTo(AppLocale { language, {} });
}

InvoiceItemDetailsModel itemsCardLine(const QString &name, double quantity, double price)
{
    InvoiceItemDetailsModel item;
    item.productName = name;
    item.quantity = quantity;
    item.unitPrice = price;
    item.totalPrice = quantity * price;
    return item;
}

InvoiceDetailsModel twelveLines()
{
    InvoiceDetailsModel invoice;
    for (int i = 0; i < 12; ++i) {
        invoice.items.push_back(
            itemsCardLine(QStringLiteral("Item %1").arg(i + 1), i % 3 == 0 ? 1.5 : 2, 40));
    }
    invoice.items[0].productName = QStringLiteral("زيت زيتون بكر ممتاز معصور على البارد في قارورة زجاجية");
    invoice.items[0].productCode = QStringLiteral("P-0042");
    invoice.items[0].unitName = QStringLiteral("Piece");
    CartAddon cheese;
    cheese.name = QStringLiteral("Cheese");
    cheese.quantity = 3;
    CartAddon sauce;
    sauce.name = QStringLiteral("Sauce");
    invoice.items[1].addons = { cheese, sauce };
    return invoice;
}

TEST(InvoiceItemsCard, TwelveLinesAreNumbered01To12WithTheirCountInThePill)
{
    test::TestRegistry registry;
    itemsCardTranslations(registry, QStringLiteral("en"));
    InvoiceItemsTable card(twelveLines());
    ASSERT_EQ(card.rowCount(), 12);
    QStringList numbers;
    for (int i = 0; i < card.rowCount(); ++i) {
        numbers << card.rowNumberText(i);
    }
    EXPECT_EQ(numbers.first(), QStringLiteral("01"));
    EXPECT_EQ(numbers.at(8), QStringLiteral("09"));
    EXPECT_EQ(numbers.last(), QStringLiteral("12"));
    EXPECT_TRUE(card.countPillText().contains(QStringLiteral("12"))) << card.countPillText().toStdString();
}

TEST(InvoiceItemsCard, LineTexts)
{
    using namespace items_card_text;
    EXPECT_EQ(quantity(2), QStringLiteral("2"));
    EXPECT_EQ(quantity(1.5), QStringLiteral("1.50"));

    struct Case {
        std::optional<QString> code;
        QString unit;
        QString expected;
    };
    for (const Case &c : std::vector<Case> { { std::nullopt, QString(), QString() },
             { std::nullopt, QStringLiteral("kg"), QStringLiteral("kg") },
             { QStringLiteral("P-1"), QString(), QStringLiteral("P-1") },
             { QStringLiteral("P-1"), QStringLiteral("kg"), QStringLiteral("P-1 · kg") } }) {
        InvoiceItemDetailsModel item;
        item.productCode = c.code;
        item.unitName = c.unit;
        EXPECT_EQ(subtitle(item), c.expected);
    }
    EXPECT_EQ(addonLines(twelveLines().items[1]),
        (QStringList { QStringLiteral("+ Cheese ×3"), QStringLiteral("+ Sauce") }));
}

TEST(InvoiceItemsCard, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            test::TestRegistry registry;
            registry.appearance().dark = dark;
            itemsCardTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            QWidget page;
            page.setLayoutDirection(direction);
            page.setAutoFillBackground(true);
            QPalette background = page.palette();
            background.setColor(QPalette::Window, KorvoColors::bg());
            page.setPalette(background);
            auto *layout = new QVBoxLayout(&page);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->addWidget(new InvoiceItemsTable(twelveLines()));
            layout->addStretch(1);
            page.resize(900, 900);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QTest::qWait(50);
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(test::saveArtifact(
                page.grab().toImage(), QStringLiteral("invoice_items_card_%1.png").arg(look)));
        }
    }
}

} // namespace invoice_items_card_ui_test
} // namespace
