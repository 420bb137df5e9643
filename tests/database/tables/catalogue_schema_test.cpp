#include "database/connection/connection.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/money_tables.h"
#include "database/tables/money_zakat.h"
#include "database/tables/sales_documents.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace korvo::db;

// What sqlite_master must hold for each table and index, as the schema defines them.
// SQLite keeps a table's text without "IF NOT EXISTS" and without the final ";".
struct SchemaText {
    const char *name;
    const char *sql;
};

const SchemaText kExpected[]
    = {
          // Catalogue.
          { "product_variations",
              R"(CREATE TABLE "product_variations" ("id" INTEGER NOT NULL, "product_id" INTEGER NOT NULL, "user_id" INTEGER NULL REFERENCES users (id), "name" TEXT NOT NULL, "attributes" TEXT NULL, "sku" TEXT NULL, "barcode" TEXT NULL, "selling_price" REAL NULL, "purchase_price" REAL NULL, "average_cost" REAL NULL, "image_url" TEXT NULL, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "idx_product_variations_sku",
              "CREATE INDEX idx_product_variations_sku ON product_variations (sku)" },
          { "idx_product_variations_barcode",
              "CREATE INDEX idx_product_variations_barcode ON product_variations (barcode)" },
          { "idx_product_variations_product",
              "CREATE INDEX idx_product_variations_product ON product_variations (product_id)" },
          { "product_barcodes",
              R"(CREATE TABLE "product_barcodes" ("id" INTEGER NOT NULL, "product_id" INTEGER NOT NULL, "variation_id" INTEGER NOT NULL DEFAULT 0, "unit_id" INTEGER NULL, "code" TEXT NOT NULL, "symbology" TEXT NULL, "is_primary" INTEGER NOT NULL DEFAULT 0 CHECK ("is_primary" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "idx_product_barcodes_product",
              "CREATE INDEX idx_product_barcodes_product ON product_barcodes (product_id)" },
          { "idx_product_barcodes_code",
              "CREATE INDEX idx_product_barcodes_code ON product_barcodes (code)" },
          { "units",
              R"(CREATE TABLE "units" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NULL, "abbreviation" TEXT NULL, "user_id" INTEGER NULL REFERENCES users (id), "description" TEXT NULL, "is_active" INTEGER NULL CHECK ("is_active" IN (0, 1)), "show_in_store" INTEGER NULL DEFAULT 1 CHECK ("show_in_store" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "product_units",
              R"(CREATE TABLE "product_units" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "product_id" INTEGER NULL, "user_id" INTEGER NULL REFERENCES users (id), "unit_id" INTEGER NULL DEFAULT 0, "conversion_factor" REAL NULL, "barcode" TEXT NULL, "unit_price" REAL NULL DEFAULT 0.0, "price_follows_base" INTEGER NOT NULL DEFAULT 0 CHECK ("price_follows_base" IN (0, 1)), "is_default" INTEGER NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), "created_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))))" },
          { "idx_product_units_product",
              "CREATE INDEX idx_product_units_product ON product_units (product_id)" },
          { "idx_product_units_barcode",
              "CREATE INDEX idx_product_units_barcode ON product_units (barcode)" },
          { "unit_conversions",
              R"(CREATE TABLE "unit_conversions" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "base_unit_id" INTEGER NULL REFERENCES units (id), "converted_unit_id" INTEGER NULL REFERENCES units (id), "multiplier" REAL NULL, "created_at" INTEGER NULL, "user_id" INTEGER NULL REFERENCES users (id), "updated_at" INTEGER NULL))" },
          { "categories",
              R"(CREATE TABLE "categories" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "name" TEXT NULL, "parent_id" INTEGER NULL, "description" TEXT NULL, "image_url" TEXT NULL, "is_active" INTEGER NULL CHECK ("is_active" IN (0, 1)), "loyalty_excluded" INTEGER NULL CHECK ("loyalty_excluded" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "taxes",
              R"(CREATE TABLE "taxes" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "percentage" REAL NOT NULL, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "description" TEXT NULL, "user_id" INTEGER NULL REFERENCES users (id), "created_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))))" },
          { "price_levels",
              R"(CREATE TABLE "price_levels" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NULL, "description" TEXT NULL, "user_id" INTEGER NULL REFERENCES users (id), "created_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "is_active" INTEGER NULL CHECK ("is_active" IN (0, 1))))" },
          { "product_prices",
              R"(CREATE TABLE "product_prices" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "product_id" INTEGER NULL, "price_level_id" INTEGER NULL, "price" REAL NULL, "user_id" INTEGER NULL REFERENCES users (id), "is_default" INTEGER NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), "created_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))))" },
          { "customer_product_prices",
              R"(CREATE TABLE "customer_product_prices" ("customer_id" INTEGER NOT NULL, "product_id" INTEGER NOT NULL, "variation_id" INTEGER NOT NULL DEFAULT 0, "unit_id" INTEGER NOT NULL DEFAULT 0, "unit_price" REAL NOT NULL, "exchange_rate" REAL NULL, "currency" TEXT NULL, "invoice_id" TEXT NULL, "sold_at" INTEGER NOT NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("customer_id", "product_id", "variation_id", "unit_id")))" },
          { "currencies",
              R"(CREATE TABLE "currencies" ("code" TEXT NOT NULL, "name" TEXT NULL, "symbol" TEXT NULL, "decimals" INTEGER NOT NULL DEFAULT 2, "rate" REAL NULL, "rate_updated_at" INTEGER NULL, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("code")))" },
          { "exchange_rates",
              R"(CREATE TABLE "exchange_rates" ("id" TEXT NOT NULL, "currency_code" TEXT NOT NULL, "rate" REAL NOT NULL, "effective_at" INTEGER NOT NULL, "user_id" INTEGER NULL, "created_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "promotions",
              R"(CREATE TABLE "promotions" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "type" TEXT NOT NULL, "value" REAL NULL, "buy_quantity" INTEGER NULL, "get_quantity" INTEGER NULL, "applies_to" TEXT NOT NULL, "product_ids" TEXT NULL, "category_ids" TEXT NULL, "starts_at" INTEGER NULL, "ends_at" INTEGER NULL, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "product_addon_groups",
              R"(CREATE TABLE "product_addon_groups" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "selection_rule" TEXT NOT NULL DEFAULT 'multiple', "is_required" INTEGER NOT NULL DEFAULT 0 CHECK ("is_required" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "product_addons",
              R"(CREATE TABLE "product_addons" ("id" TEXT NOT NULL, "group_id" TEXT NULL, "name" TEXT NOT NULL, "price" REAL NOT NULL DEFAULT 0.0, "cost" REAL NULL, "stock_quantity" REAL NULL, "sort_order" INTEGER NOT NULL DEFAULT 0, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "product_addon_links",
              R"(CREATE TABLE "product_addon_links" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "product_id" INTEGER NOT NULL, "addon_id" TEXT NOT NULL, "is_default" INTEGER NOT NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0))" },
          { "idx_product_addons_group",
              "CREATE INDEX idx_product_addons_group ON product_addons (group_id)" },
          { "idx_product_addon_links_product",
              "CREATE INDEX idx_product_addon_links_product ON product_addon_links (product_id)" },
          { "idx_product_addon_links_addon",
              "CREATE INDEX idx_product_addon_links_addon ON product_addon_links (addon_id)" },
          // Sales documents.
          { "invoices",
              R"(CREATE TABLE "invoices" ("id" TEXT NOT NULL, "user_id" INTEGER NULL REFERENCES users (id), "invoice_number" TEXT NULL, "local_invoice_number" TEXT NULL, "invoice_type" TEXT NULL, "currency" TEXT NULL, "exchange_rate" REAL NULL, "customer_id" INTEGER NULL REFERENCES customers (id), "supplier_id" INTEGER NULL REFERENCES suppliers (id), "vault_id" INTEGER NULL REFERENCES cash_vaults (id), "invoice_date" INTEGER NULL, "total_amount" REAL NULL, "discount" REAL NULL, "discount_type" TEXT NOT NULL DEFAULT 'amount', "discount_value" REAL NULL, "loyalty_points_earned" INTEGER NULL, "loyalty_points_redeemed" INTEGER NULL, "loyalty_discount" REAL NULL, "tax" REAL NULL, "net_total" REAL NULL, "payment_type" TEXT NULL, "paid_amount" REAL NULL, "due_amount" REAL NULL, "status" TEXT NULL, "total_profit" REAL NULL, "note" TEXT NULL, "related_invoice_id" TEXT NULL REFERENCES invoices (id), "created_at" INTEGER NULL, "updated_at" INTEGER NULL, "previous_balance" REAL NULL, "current_balance" REAL NULL, "shift_id" INTEGER NULL REFERENCES shifts (id), PRIMARY KEY ("id")))" },
          { "invoice_items",
              R"(CREATE TABLE "invoice_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "invoice_id" TEXT NULL REFERENCES invoices (id), "product_id" INTEGER NULL REFERENCES products (id), "conversion_factor" REAL NULL, "item_name" TEXT NULL, "unit_id" INTEGER NULL REFERENCES units (id), "warehouse_id" INTEGER NULL REFERENCES warehouses (id), "variation_id" INTEGER NOT NULL DEFAULT 0, "quantity" REAL NULL, "unit_price" REAL NULL, "original_purchase_price" REAL NULL, "actual_cost_price" REAL NULL, "discount" REAL NULL, "tax" REAL NULL, "total" REAL NULL, "note" TEXT NULL, "profit" REAL NULL, "scanned_weight" REAL NULL, "scale_barcode" TEXT NULL, "promotion_id" TEXT NULL, "addons" TEXT NULL, "addons_unit_total" REAL NULL, "addons_unit_cost" REAL NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "idx_invoice_items_product",
              "CREATE INDEX idx_invoice_items_product ON invoice_items (product_id)" },
          { "invoice_payments",
              R"(CREATE TABLE "invoice_payments" ("id" TEXT NOT NULL, "invoice_id" TEXT NOT NULL REFERENCES invoices (id), "vault_id" INTEGER NOT NULL REFERENCES cash_vaults (id), "method" TEXT NOT NULL, "amount" REAL NOT NULL, "sort_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id")))" },
          { "idx_invoice_payments_invoice",
              "CREATE INDEX idx_invoice_payments_invoice ON invoice_payments (invoice_id)" },
          { "cart",
              R"(CREATE TABLE "cart" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "product_id" INTEGER NULL REFERENCES products (id), "quantity" REAL NOT NULL, "unit_id" INTEGER NOT NULL REFERENCES units (id), "conversion_factor" REAL NULL, "item_name" TEXT NULL, "variation_id" INTEGER NOT NULL DEFAULT 0, "unit_price" REAL NOT NULL, "total_price" REAL NOT NULL, "actual_cost_price" REAL NULL, "expiry_date" INTEGER NULL, "selling_price" REAL NULL, "scanned_weight" REAL NULL, "scale_barcode" TEXT NULL, "price_level_id" INTEGER NULL REFERENCES price_levels (id), "invoice_type" TEXT NOT NULL, "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "warehouse_id" INTEGER NULL REFERENCES warehouses (id), "held_cart_id" TEXT NULL, "held_at" INTEGER NULL, "addons" TEXT NULL, "addons_unit_total" REAL NULL, "addons_unit_cost" REAL NULL, "note" TEXT NULL))" },
          { "loyalty_transactions",
              R"(CREATE TABLE "loyalty_transactions" ("id" TEXT NOT NULL, "customer_id" INTEGER NOT NULL, "user_id" INTEGER NULL, "type" TEXT NOT NULL, "points" INTEGER NOT NULL, "remaining" INTEGER NULL, "expires_on" INTEGER NULL, "lot_id" TEXT NULL, "consumptions" TEXT NULL, "reverses_id" TEXT NULL, "invoice_id" TEXT NULL, "base_amount" REAL NULL, "reason" TEXT NULL, "balance_after" INTEGER NULL, "customer_seq" INTEGER NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "idx_loyalty_customer",
              "CREATE INDEX idx_loyalty_customer ON loyalty_transactions (customer_id)" },
          { "idx_loyalty_invoice", "CREATE INDEX idx_loyalty_invoice ON loyalty_transactions (invoice_id)" },
          { "idx_loyalty_customer_expiry",
              "CREATE INDEX idx_loyalty_customer_expiry ON loyalty_transactions (customer_id, expires_on)" },
          // Money.
          { "receipts",
              R"(CREATE TABLE "receipts" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "vault_id" INTEGER NOT NULL DEFAULT 1 REFERENCES cash_vaults (id), "invoice_id" TEXT NULL REFERENCES invoices (id), "group_id" TEXT NULL, "type" TEXT NULL, "source_type" TEXT NULL, "source_id" INTEGER NULL, "amount" REAL NULL, "currency" TEXT NULL, "exchange_rate" REAL NULL, "applied_amount" REAL NULL, "balance" REAL NULL, "payment_method" TEXT NULL, "receipt_date" INTEGER NULL, "note" TEXT NULL, "shift_id" INTEGER NULL REFERENCES shifts (id), "cheque_number" TEXT NULL, "cheque_bank_name" TEXT NULL, "cheque_company_name" TEXT NULL, "cheque_write_date" INTEGER NULL, "cheque_due_date" INTEGER NULL, "cheque_image_url" TEXT NULL, "attachment_image_url" TEXT NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "cheques",
              R"(CREATE TABLE "cheques" ("id" TEXT NOT NULL, "receipt_id" INTEGER NULL, "origin_receipt_id" INTEGER NULL, "direction" TEXT NOT NULL, "kind" TEXT NOT NULL DEFAULT 'cheque', "party_type" TEXT NULL, "party_id" INTEGER NULL, "invoice_id" TEXT NULL, "vault_id" INTEGER NULL, "amount" REAL NOT NULL, "applied_amount" REAL NOT NULL, "number" TEXT NULL, "bank_name" TEXT NULL, "due_date" INTEGER NULL, "status" TEXT NOT NULL, "vault_applied" INTEGER NOT NULL DEFAULT 0 CHECK ("vault_applied" IN (0, 1)), "released_amount" REAL NOT NULL DEFAULT 0.0, "holder_user_id" INTEGER NULL, "replaces_id" TEXT NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "cheque_vault_moves",
              R"(CREATE TABLE "cheque_vault_moves" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "cheque_id" TEXT NOT NULL, "vault_id" INTEGER NOT NULL, "amount" REAL NOT NULL, "occurred_at" INTEGER NOT NULL))" },
          { "cash_vaults",
              R"(CREATE TABLE "cash_vaults" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "name" TEXT NOT NULL, "opening_balance" REAL NOT NULL DEFAULT 0.0, "current_balance" REAL NOT NULL DEFAULT 0.0, "currency" TEXT NOT NULL DEFAULT 'USD', "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "note" TEXT NULL, "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "currency_locked" INTEGER NOT NULL DEFAULT 0 CHECK ("currency_locked" IN (0, 1))))" },
          { "cash_vault_transfers", R"(CREATE TABLE "cash_vault_transfers" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "from_vault_id" INTEGER NOT NULL REFERENCES cash_vaults (id), "to_vault_id" INTEGER NOT NULL REFERENCES cash_vaults (id), "amount" REAL NOT NULL, "to_amount" REAL NULL, "exchange_rate" REAL NULL, "note" TEXT NULL, "transfer_date" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))))" },
          { "cash_vault_adjustments",
              R"(CREATE TABLE "cash_vault_adjustments" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "client_uuid" TEXT NULL UNIQUE, "vault_id" INTEGER NOT NULL, "user_id" INTEGER NULL, "operation" TEXT NOT NULL, "reason" TEXT NULL, "amount" REAL NOT NULL, "occurred_at" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL))" },
          { "idx_cash_vault_adjustments_vault",
              "CREATE INDEX idx_cash_vault_adjustments_vault ON cash_vault_adjustments (vault_id)" },
          { "expenses",
              R"(CREATE TABLE "expenses" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NULL REFERENCES users (id), "vault_id" INTEGER NOT NULL DEFAULT 1 REFERENCES cash_vaults (id), "expense_category_id" INTEGER NULL REFERENCES expense_categories (id), "amount" REAL NULL, "currency" TEXT NULL, "exchange_rate" REAL NULL, "expense_date" INTEGER NULL, "note" TEXT NULL, "attachment_url" TEXT NULL, "shift_id" INTEGER NULL REFERENCES shifts (id), "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "expense_categories",
              R"(CREATE TABLE "expense_categories" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NULL, "description" TEXT NULL, "budget_limit" REAL NULL, "user_id" INTEGER NULL REFERENCES users (id), "budget_reset_type" TEXT NULL, "last_budget_reset" INTEGER NULL, "current_period_spent" REAL NOT NULL DEFAULT 0.0, "created_at" INTEGER NULL, "updated_at" INTEGER NULL))" },
          { "shifts",
              R"(CREATE TABLE "shifts" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NOT NULL REFERENCES users (id), "cash_vault_id" INTEGER NOT NULL REFERENCES cash_vaults (id), "opening_balance" REAL NOT NULL DEFAULT 0.0, "actual_cash_amount" REAL NULL, "expected_cash_amount" REAL NULL, "discrepancy" REAL NULL, "cash_sales_total" REAL NULL, "card_sales_total" REAL NULL, "credit_sales_total" REAL NULL, "total_discounts" REAL NULL, "total_returns" REAL NULL, "invoices_count" INTEGER NULL, "status" TEXT NOT NULL DEFAULT 'open', "needs_review" INTEGER NOT NULL DEFAULT 0 CHECK ("needs_review" IN (0, 1)), "approved_by" INTEGER NULL REFERENCES users (id), "approved_at" INTEGER NULL, "settlement" TEXT NULL, "settled_expected" REAL NULL, "settled_difference" REAL NULL, "shortage_decision" TEXT NULL, "late_status" TEXT NULL, "note" TEXT NULL, "opened_at" INTEGER NOT NULL, "closed_at" INTEGER NULL, "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))))" },
          // Zakat, created periods, adjustments, payments.
          { "zakat_periods",
              R"(CREATE TABLE "zakat_periods" ("id" TEXT NOT NULL, "user_id" INTEGER NULL REFERENCES users (id), "start_date" INTEGER NOT NULL, "due_date" INTEGER NOT NULL, "status" TEXT NOT NULL DEFAULT 'draft', "settings_json" TEXT NULL, "snapshot_json" TEXT NULL, "zakatable_base" REAL NULL, "nisab_amount" REAL NULL, "nisab_price_per_gram" REAL NULL, "zakat_due" REAL NULL, "closed_at" INTEGER NULL, "locked_at" INTEGER NULL, "note" TEXT NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "zakat_adjustments",
              R"(CREATE TABLE "zakat_adjustments" ("id" TEXT NOT NULL, "period_id" TEXT NOT NULL REFERENCES zakat_periods (id), "user_id" INTEGER NULL REFERENCES users (id), "kind" TEXT NOT NULL, "amount" REAL NOT NULL, "ref_type" TEXT NULL, "ref_id" INTEGER NULL, "label" TEXT NULL, "note" TEXT NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "zakat_payments",
              R"(CREATE TABLE "zakat_payments" ("id" TEXT NOT NULL, "period_id" TEXT NOT NULL REFERENCES zakat_periods (id), "user_id" INTEGER NULL REFERENCES users (id), "amount" REAL NOT NULL, "paid_at" INTEGER NOT NULL, "recipient" TEXT NULL, "expense_id" INTEGER NULL, "note" TEXT NULL, "created_at" INTEGER NULL, "updated_at" INTEGER NULL, PRIMARY KEY ("id")))" },
          { "idx_zakat_periods_status", "CREATE INDEX idx_zakat_periods_status ON zakat_periods (status)" },
          { "idx_zakat_adjustments_period",
              "CREATE INDEX idx_zakat_adjustments_period ON zakat_adjustments (period_id)" },
          { "idx_zakat_payments_period",
              "CREATE INDEX idx_zakat_payments_period ON zakat_payments (period_id)" },
      };

// Every statement this issue's schema issues, tables before their indexes.
std::vector<QString> schemaStatements()
{
    std::vector<QString> out = {
        ProductVariationsTable().createTableSql(),
        idxProductVariationsSku().createSql,
        idxProductVariationsBarcode().createSql,
        idxProductVariationsProduct().createSql,
        ProductBarcodesTable().createTableSql(),
        idxProductBarcodesProduct().createSql,
        idxProductBarcodesCode().createSql,
        UnitsTable().createTableSql(),
        ProductUnitsTable().createTableSql(),
        idxProductUnitsProduct().createSql,
        idxProductUnitsBarcode().createSql,
        UnitConversionsTable().createTableSql(),
        CategoriesTable().createTableSql(),
        TaxesTable().createTableSql(),
        PriceLevelsTable().createTableSql(),
        ProductPricesTable().createTableSql(),
        CustomerProductPricesTable().createTableSql(),
        CurrenciesTable().createTableSql(),
        ExchangeRatesTable().createTableSql(),
        PromotionsTable().createTableSql(),
        ProductAddonGroupsTable().createTableSql(),
        ProductAddonsTable().createTableSql(),
        ProductAddonLinksTable().createTableSql(),
        idxProductAddonsGroup().createSql,
        idxProductAddonLinksProduct().createSql,
        idxProductAddonLinksAddon().createSql,
        InvoicesTable().createTableSql(),
        InvoiceItemsTable().createTableSql(),
        idxInvoiceItemsProduct().createSql,
        InvoicePaymentsTable().createTableSql(),
        idxInvoicePaymentsInvoice().createSql,
        CartTable().createTableSql(),
        LoyaltyTransactionsTable().createTableSql(),
        idxLoyaltyCustomer().createSql,
        idxLoyaltyInvoice().createSql,
        idxLoyaltyCustomerExpiry().createSql,
        ReceiptsTable().createTableSql(),
        ChequesTable().createTableSql(),
        ChequeVaultMovesTable().createTableSql(),
        CashVaultsTable().createTableSql(),
        CashVaultTransfersTable().createTableSql(),
        CashVaultAdjustmentsTable().createTableSql(),
        idxCashVaultAdjustmentsVault().createSql,
        ExpensesTable().createTableSql(),
        ExpenseCategoriesTable().createTableSql(),
        ShiftsTable().createTableSql(),
        ZakatPeriodsTable().createTableSql(),
        ZakatAdjustmentsTable().createTableSql(),
        ZakatPaymentsTable().createTableSql(),
        idxZakatPeriodsStatus().createSql,
        idxZakatAdjustmentsPeriod().createSql,
        idxZakatPaymentsPeriod().createSql,
    };
    return out;
}

TEST(CatalogueSchema, StoredSchemaMatchesTheDefinitions)
{
    korvo::test::TempFolder folder;
    Connection connection(folder.path(QStringLiteral("schema.sqlite")));
    connection.open();
    for (const QString &sql : schemaStatements()) {
        connection.executeScript(sql);
    }
    std::map<QString, QString> stored;
    for (const ResultRow &row : connection.select(QStringLiteral(
             "SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND sql IS NOT NULL"))) {
        stored[std::get<QString>(row.value(QStringLiteral("name")))]
            = std::get<QString>(row.value(QStringLiteral("sql")));
    }
    EXPECT_EQ(stored.size(), std::size(kExpected));
    for (const SchemaText &e : kExpected) {
        SCOPED_TRACE(e.name);
        const auto it = stored.find(QString::fromUtf8(e.name));
        ASSERT_NE(it, stored.end());
        EXPECT_EQ(it->second.toStdString(), std::string(e.sql));
    }
}

} // namespace
