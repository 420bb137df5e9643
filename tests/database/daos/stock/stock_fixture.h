#pragma once

#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvo::test {

// A fresh database with a few catalogue rows; blocks run in one transaction each.
class StockFixture : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

    template <typename F> auto inDb(F fn)
    {
        db::AppDatabase &d = *database;
        return await(database->transaction([&d, &fn](db::Connection &) { return fn(d); }));
    }

    void sql(const QString &statement, const std::vector<db::SqlValue> &args = {})
    {
        inDb([&](db::AppDatabase &d) { d.connection().execute(statement, args); });
    }
    db::SqlValue scalar(const QString &statement, const std::vector<db::SqlValue> &args = {})
    {
        return inDb([&](db::AppDatabase &d) { return d.connection().scalar(statement, args); });
    }

    // A product with its purchase price and the conversion factors of its further units.
    void addProduct(qint64 id, double purchasePrice = 0.0, const std::vector<double> &unitFactors = {})
    {
        sql(QStringLiteral("INSERT INTO products (id, name, purchase_price) VALUES (?, ?, ?)"),
            { id, QStringLiteral("Product %1").arg(id), purchasePrice });
        for (double f : unitFactors) {
            sql(QStringLiteral("INSERT INTO product_units (product_id, conversion_factor) VALUES (?, ?)"),
                { id, f });
        }
    }
    void addVariation(qint64 id, qint64 productId, std::optional<double> purchasePrice)
    {
        sql(QStringLiteral(
                "INSERT INTO product_variations (id, product_id, name, purchase_price) VALUES (?, ?, ?, ?)"),
            { id, productId, QStringLiteral("Variation %1").arg(id),
                purchasePrice ? db::SqlValue(*purchasePrice) : db::SqlValue() });
    }
};

} // namespace korvo::test
