#include "core/theme/appearance.h"
#include "features/customer_display/data/models/customer_display_snapshot.h"
#include "features/customer_display/data/transport/customer_display_link.h"
#include "features/customer_display/presentation/customer_display_app.h"
#include "features/customer_display/presentation/customer_display_view.h"
#include "support/artifacts.h"
#include "support/async.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace korvo {
namespace {

struct DisplayWindowLanguage {
    const char *code;
    bool rtl;
    QString store;
    std::vector<std::pair<QString, QString>> labels;
};

DisplayWindowLanguage displayWindowArabic()
{
    return { "ar", true, QStringLiteral("متجر الزاوية"),
        { { QStringLiteral("welcome"), QStringLiteral("أهلاً وسهلاً") },
            { QStringLiteral("items"), QStringLiteral("القطع") },
            { QStringLiteral("subtotal"), QStringLiteral("المجموع الفرعي") },
            { QStringLiteral("discount"), QStringLiteral("الخصم") },
            { QStringLiteral("total"), QStringLiteral("الإجمالي") },
            { QStringLiteral("paid"), QStringLiteral("المدفوع") },
            { QStringLiteral("change"), QStringLiteral("الباقي") },
            { QStringLiteral("thanks"), QStringLiteral("شكراً لزيارتكم") } } };
}

DisplayWindowLanguage displayWindowFrench()
{
    return { "fr", false, QStringLiteral("Épicerie du coin"),
        { { QStringLiteral("welcome"), QStringLiteral("Bienvenue") },
            { QStringLiteral("items"), QStringLiteral("Articles") },
            { QStringLiteral("subtotal"), QStringLiteral("Sous-total") },
            { QStringLiteral("discount"), QStringLiteral("Remise") },
            { QStringLiteral("total"), QStringLiteral("Total") },
            { QStringLiteral("paid"), QStringLiteral("Payé") },
            { QStringLiteral("change"), QStringLiteral("Rendu") },
            { QStringLiteral("thanks"), QStringLiteral("Merci !") } } };
}

CustomerDisplaySnapshot displayWindowSnapshot(
    const DisplayWindowLanguage &language, CustomerDisplayPhase phase)
{
    CustomerDisplaySnapshot snapshot;
    snapshot.phase = phase;
    snapshot.storeName = language.store;
    snapshot.rtl = language.rtl;
    snapshot.labels = language.labels;
    if (phase == CustomerDisplayPhase::cart) {
        snapshot.lines = { CustomerDisplayLine { QStringLiteral("Thé — Vert"), QStringLiteral("2 boîte"),
                               QStringLiteral("10.00 MAD"),
                               { QStringLiteral("+ Citron"), QStringLiteral("sans sucre") } },
            CustomerDisplayLine {
                QStringLiteral("خبز"), QStringLiteral("1.5 kg"), QStringLiteral("4.50 MAD"), {} } };
        snapshot.itemCount = QStringLiteral("3.5");
        snapshot.subtotal = QStringLiteral("14.50 MAD");
        snapshot.discount = QStringLiteral("1.00 MAD");
        snapshot.total = QStringLiteral("13.50 MAD");
    }
    if (phase == CustomerDisplayPhase::paid) {
        snapshot.total = QStringLiteral("13.50 MAD");
        snapshot.paid = QStringLiteral("20.00 MAD");
        snapshot.change = QStringLiteral("6.50 MAD");
        snapshot.loyalty = QStringLiteral("+13 ★");
    }
    return snapshot;
}

QStringList displayWindowTexts(const QWidget &root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root.findChildren<QLabel *>(name))
        texts << label->text();
    return texts;
}

TEST(CustomerDisplayWindowTest, ChoosesRowsAndDirectionFromTheSnapshot)
{
    CustomerDisplayView view;
    view.resize(1280, 720);
    EXPECT_TRUE(view.findChild<QProgressBar *>(QStringLiteral("displayProgress")));
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);

    CustomerDisplaySnapshot cart = displayWindowSnapshot(displayWindowFrench(), CustomerDisplayPhase::cart);
    view.setSnapshot(cart);
    EXPECT_EQ(view.layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(view.findChild<QProgressBar *>(QStringLiteral("displayProgress")));
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("displayLine")).size(), 2);
    EXPECT_EQ(displayWindowTexts(view, QStringLiteral("displayLineExtra")),
        (QStringList { QStringLiteral("+ Citron"), QStringLiteral("sans sucre") }));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("displayRow_subtotal")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("displayRow_discount")));

    cart.discount.reset();
    view.setSnapshot(cart);
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("displayRow_subtotal")));
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("displayRow_discount")));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("displayRow_items")));

    CustomerDisplaySnapshot paid = displayWindowSnapshot(displayWindowFrench(), CustomerDisplayPhase::paid);
    paid.change.reset();
    view.setSnapshot(paid);
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("displayPaid_total")));
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("displayPaid_paid")));
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("displayPaid_change")));
    EXPECT_EQ(
        displayWindowTexts(view, QStringLiteral("displayLoyalty")), QStringList { QStringLiteral("+13 ★") });
}

// The display as the customer sees it: a second top-level window beside the test's own,
// fed only over the loopback link.
TEST(CustomerDisplayWindowTest, ShowsWhatTheTillSendsInArabicAndFrench)
{
    test::TestRegistry registry;
    QWidget cashier;
    cashier.resize(400, 300);
    cashier.show();

    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    bool gone = false;
    CustomerDisplayApp display(port, new CustomerDisplayConnection(), [&gone] { gone = true; });
    display.resize(1280, 720);
    display.show();
    EXPECT_EQ(QApplication::topLevelWidgets().count(&display), 1);
    TRY_ASSERT_EQ(host.clientCount(), 1);
    EXPECT_FALSE(display.view().snapshot());

    for (const DisplayWindowLanguage &language : { displayWindowArabic(), displayWindowFrench() }) {
        for (const CustomerDisplayPhase phase :
            { CustomerDisplayPhase::idle, CustomerDisplayPhase::cart, CustomerDisplayPhase::paid }) {
            const CustomerDisplaySnapshot sent = displayWindowSnapshot(language, phase);
            host.publish(customer_display_message::encode(sent));
            TRY_ASSERT_TRUE(display.view().snapshot() == sent);
            EXPECT_EQ(display.layoutDirection() == Qt::RightToLeft
                    || display.view().layoutDirection() == Qt::RightToLeft,
                language.rtl);
            if (phase == CustomerDisplayPhase::idle) {
                EXPECT_EQ(displayWindowTexts(display, QStringLiteral("displaySubtitle")),
                    QStringList { language.labels[0].second });
            }
            for (const bool dark : { false, true }) {
                registry.appearance().dark = dark;
                display.view().setSnapshot(sent);
                const QString name
                    = QStringLiteral("customer_display_%1_%2_%3.png")
                          .arg(QString::fromLatin1(language.code), customer_display_phase::name(phase),
                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                EXPECT_TRUE(test::saveArtifact(display.grab().toImage(), name));
            }
        }
    }
    registry.appearance().dark = false;

    // A message of a later format changes nothing on screen.
    const std::optional<CustomerDisplaySnapshot> before = display.view().snapshot();
    host.publish(QStringLiteral(R"({"type":"snapshot","v":2,"data":{"phase":"idle"}})"));
    host.publish(customer_display_message::encode(
        displayWindowSnapshot(displayWindowArabic(), CustomerDisplayPhase::idle)));
    TRY_ASSERT_EQ(display.view().snapshot()->storeName, displayWindowArabic().store);
    EXPECT_NE(display.view().snapshot(), before);
    EXPECT_FALSE(gone);
}

TEST(CustomerDisplayWindowTest, ReadsThePortFromTheCommandLine)
{
    struct Case {
        QStringList arguments;
        int port;
    };
    const Case cases[] = {
        { { QStringLiteral("--customer-display"), QStringLiteral("--display-port=51234") }, 51234 },
        { { QStringLiteral("--customer-display") }, 47655 },
        { { QStringLiteral("--customer-display"), QStringLiteral("--display-port=abc") }, 47655 },
        { { QStringLiteral("--display-port=1"), QStringLiteral("--display-port=2") }, 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(customer_display_app::portFrom(c.arguments), c.port)
            << c.arguments.join(u' ').toStdString();
}

} // namespace
} // namespace korvo
