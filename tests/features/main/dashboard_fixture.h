#pragma once

#include "database/layer/field_codec.h"
#include "features/invoices/invoice_fixture.h"
#include "features/main/data/services/dashboard_sources.h"
#include "support/test_registry.h"

#include <QDateTime>

namespace korvo::test {

// The invoice rows plus helpers that date documents; vaults 7 (Till) and 8 (Safe).
class DashboardFixture : public InvoiceFixture {
protected:
    DashboardFixture()
    {
        sql(QStringLiteral(
            "INSERT INTO employees (id, name, base_salary, is_active) VALUES (1, 'Amine', 0, 1)"));
    }

    static db::SqlValue at(const QDateTime &moment) { return db::FieldCodec<QDateTime>::toSql(moment); }

    void invoice(const QString &id, const QString &type, const QDateTime &date, double paid,
        const QString &status = QStringLiteral("confirmed"),
        const db::SqlValue &paymentType = QStringLiteral("cash"), qint64 vault = Till)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, invoice_date, paid_amount, payment_type, "
                "vault_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { id, type, status, at(date), paid, paymentType, vault });
    }
    void receipt(const QString &type, const QString &source, const QDateTime &date, double amount,
        const db::SqlValue &method = QStringLiteral("cash"), qint64 vault = Till)
    {
        sql(QStringLiteral(
                "INSERT INTO receipts (vault_id, type, source_type, receipt_date, amount, payment_method) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            { vault, type, source, at(date), amount, method });
    }

    TestRegistry registry;
};

// Report figures given by the test, per day start.
class FakeDashboardReports : public DashboardReportSource {
public:
    DashboardProfitFigures profitFigures(db::AppDatabase &, QDateTime from, QDateTime) override
    {
        return figures.value(from.toSecsSinceEpoch());
    }
    double collectedProfit(db::AppDatabase &, QDateTime, QDateTime) override { return collected; }
    std::vector<DashboardLowStockItem> lowStockItems(db::AppDatabase &) override { return lowStock; }

    QHash<qint64, DashboardProfitFigures> figures;
    double collected = 0;
    std::vector<DashboardLowStockItem> lowStock;
};

} // namespace korvo::test
