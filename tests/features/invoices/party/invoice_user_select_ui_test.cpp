#include "database/app_database.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/widgets/party/invoice_user_select.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace invoice_user_select_ui_test {

using namespace korvo;

db::User usUser(qint64 id, const QString &name)
{
    db::User user;
    user.id = id;
    user.name = name;
    return user;
}

QStringList usLabels(const QList<KorvoSelectItem> &items)
{
    QStringList labels;
    for (const KorvoSelectItem &item : items) {
        labels.append(item.label);
    }
    return labels;
}

// All users first, then by name in code-unit order; a chosen id nobody has stays shown as
// "#id" once the users are read, not while they load.
TEST(InvoiceUserItemsTest, OrderAndMissingSelection)
{
    test::TestRegistry registry;
    const std::vector<db::User> users { usUser(1, QStringLiteral("bob")), usUser(2, QStringLiteral("Alice")),
        usUser(3, QStringLiteral("Zed")) };
    const QString all = QStringLiteral("invoice_filter_all_users");
    struct Case {
        std::optional<std::vector<db::User>> users;
        std::optional<qint64> selected;
        QStringList labels;
    };
    for (const Case &c : std::vector<Case> {
             { std::nullopt, 9, { all } },
             { users, std::nullopt,
                 { all, QStringLiteral("Alice"), QStringLiteral("Zed"), QStringLiteral("bob") } },
             { users, 1, { all, QStringLiteral("Alice"), QStringLiteral("Zed"), QStringLiteral("bob") } },
             { users, 9,
                 { all, QStringLiteral("Alice"), QStringLiteral("Zed"), QStringLiteral("bob"),
                     QStringLiteral("#9") } },
         }) {
        const QList<KorvoSelectItem> items = invoiceUserItems(c.users, c.selected);
        EXPECT_EQ(usLabels(items), c.labels);
        EXPECT_FALSE(items.first().value.isValid());
        if (c.labels.last() == QStringLiteral("#9")) {
            EXPECT_EQ(items.last().value.toLongLong(), 9);
        }
    }
}

class InvoiceUserSelectTest : public test::InvoiceFixture { };

// The view reads the users table of the registry's database once and keeps the selection of a
// user that is gone; a choice reports the id, "all users" none.
TEST_F(InvoiceUserSelectTest, ReadsUsersOnceAndReportsChoices)
{
    test::TestRegistry registry;
    registry.registry().registerSingleton<db::AppDatabase>(*database);
    sql(QStringLiteral("INSERT INTO roles (id, name) VALUES (1, 'Cashier')"));
    sql(QStringLiteral("INSERT INTO users (id, name, username, password, role_id) VALUES "
                       "(4, 'Yacine', 'yacine', 'x', 1), (5, 'Amel', 'amel', 'x', 1)"));
    std::vector<std::optional<qint64>> choices;
    InvoiceUserSelect view(12, [&](std::optional<qint64> id) { choices.push_back(id); });
    EXPECT_EQ(view.select()->options().items.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.usersLoaded(); }));
    EXPECT_EQ(usLabels(view.select()->options().items),
        (QStringList { QStringLiteral("invoice_filter_all_users"), QStringLiteral("Amel"),
            QStringLiteral("Yacine"), QStringLiteral("#12") }));
    EXPECT_EQ(view.select()->shownText(), QStringLiteral("#12"));

    sql(QStringLiteral(
        "INSERT INTO users (id, name, username, password, role_id) VALUES (6, 'Zaki', 'zaki', 'x', 1)"));
    Q_EMIT view.select()->changed(QVariant(qint64(4)));
    Q_EMIT view.select()->changed(QVariant());
    EXPECT_EQ(choices, (std::vector<std::optional<qint64>> { 4, std::nullopt }));
    EXPECT_EQ(view.select()->options().items.size(), 3);
}

} // namespace invoice_user_select_ui_test
} // namespace
