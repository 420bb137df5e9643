#include "database/connection/connection.h"
#include "database/daos/sales/cart_rescale.h"
#include "database/tables/sales_documents.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(CartRescale, RewritesOnlyTheWorkingLinesOfOneType)
{
    EXPECT_EQ(cart_rescale::statement(),
        QStringLiteral(
            "UPDATE cart SET unit_price = round(unit_price * ?, ?), total_price = round(total_price * ?, "
            "?) WHERE invoice_type = ? AND held_cart_id IS NULL"));
    korvo::test::TempFolder folder;
    Connection connection(folder.path(QStringLiteral("cart.sqlite")));
    connection.open();
    CartTable cart;
    connection.executeScript(cart.createTableSql());
    cart.insert(connection, CartCompanion::insert(3.0, 0, 10.0, 30.0, QStringLiteral("sale")));
    cart.insert(connection,
        CartCompanion::insert(3.0, 0, 10.0, 30.0, QStringLiteral("sale")).copyWith({ .heldCartId = "h" }));
    cart.insert(connection, CartCompanion::insert(3.0, 0, 10.0, 30.0, QStringLiteral("purchase")));

    // From a rate of 1 to a rate of 4.
    EXPECT_EQ(connection.execute(
                  cart_rescale::statement(), cart_rescale::arguments(1.0 / 4.0, 2, QStringLiteral("sale"))),
        1);
    const auto lines = cart.select(connection, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].unitPrice, 2.5);
    EXPECT_EQ(lines[0].totalPrice, 7.5);
    EXPECT_EQ(lines[1].unitPrice, 10.0);
    EXPECT_EQ(lines[1].totalPrice, 30.0);
    EXPECT_EQ(lines[2].totalPrice, 30.0);

    // The money decimals round the result.
    connection.execute(
        cart_rescale::statement(), cart_rescale::arguments(1.0 / 3.0, 2, QStringLiteral("purchase")));
    EXPECT_EQ(
        cart.select(connection, QStringLiteral("WHERE invoice_type = 'purchase'")).front().unitPrice, 3.33);
}

} // namespace
