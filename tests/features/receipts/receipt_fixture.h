#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "features/cheques/data/cheque_actions.h"
#include "features/invoices/invoice_fixture.h"
#include "features/receipts/data/repositories/receipt_repository.h"
#include "support/test_registry.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace korvo::test {

// A database with vaults 7 (till) and 8 (safe), customer 20 and supplier 30, a signed-in user
// 1 holding every receipt and cheque right, and the receipt repository and cheque cycle over it.
class ReceiptFixture : public InvoiceFixture {
protected:
    using Json = nlohmann::ordered_json;

    ReceiptFixture()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        grant(allCodes());
        await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        await(scope.refresh());
    }

    static QStringList allCodes()
    {
        return { QStringLiteral("receipts.add"), QStringLiteral("receipts.receive_payment"),
            QStringLiteral("receipts.make_payment"), QStringLiteral("receipts.edit"),
            QStringLiteral("receipts.delete"), QStringLiteral("cheques.manage") };
    }
    // A cashier holding only these codes.
    void grant(const QStringList &codes)
    {
        permissions->setPermissions(codes);
        await(registry.store().write(QStringLiteral("isAdmin"), false));
    }

    ReceiptRepository::Inputs inputs()
    {
        ReceiptRepository::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.scope = &scope;
        in.multiCurrency = [this] { return multiCurrency; };
        in.signedInUser = [] { return std::optional<qint64>(1); };
        in.keepAttachment = [](std::optional<QString> path,
                                FileOrigin) -> QCoro::Task<std::optional<QString>> { co_return path; };
        in.outbox = outbox;
        return in;
    }
    ReceiptRepository &repo()
    {
        if (!m_repo) {
            m_repo = std::make_unique<ReceiptRepository>(inputs());
        }
        return *m_repo;
    }
    ChequeCycle cycle()
    {
        ChequeCycle::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.outbox = outbox;
        return ChequeCycle(std::move(in));
    }

    // A payment from customer 20 into the till, on account unless allocations are given.
    ReceiptSaveRequest payment(double onAccount, std::vector<ReceiptAllocation> allocations = {})
    {
        ReceiptSaveRequest r;
        r.allocations = std::move(allocations);
        r.onAccountAmount = onAccount;
        r.partyId = Customer;
        r.vaultId = Till;
        return r;
    }
    std::vector<qint64> save(ReceiptSaveRequest request)
    {
        return await(repo().saveDistributedReceipt(std::move(request)));
    }
    // The refusal's key, or empty when the call went through.
    static QString refusal(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const UserFacingException &e) {
            return e.key();
        }
        return {};
    }

    // A credit sale of customer 20 (or purchase of supplier 30) with a net total.
    void invoice(const QString &id, double net, double paid = 0, bool sale = true,
        std::optional<QString> currency = std::nullopt, std::optional<double> rate = std::nullopt)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, customer_id, supplier_id, "
                "paid_amount, due_amount, net_total, current_balance, currency, exchange_rate, "
                "invoice_date) VALUES (?, ?, 'confirmed', 'deferred', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { id, sale ? QStringLiteral("sale") : QStringLiteral("purchase"),
                sale ? db::SqlValue(Customer) : db::SqlValue(),
                sale ? db::SqlValue() : db::SqlValue(Supplier), paid, net - paid, net, net - paid,
                currency ? db::SqlValue(*currency) : db::SqlValue(),
                rate ? db::SqlValue(*rate) : db::SqlValue(),
                qint64(1700000000) + count(QStringLiteral("invoices")) });
    }
    QString invoiceText(const QString &id)
    {
        return std::get<QString>(scalar(QStringLiteral("SELECT payment_type || ' ' || paid_amount || ' ' || "
                                                       "due_amount FROM invoices WHERE id = ?"),
            { id }));
    }
    void setCustomerBalance(double balance)
    {
        sql(QStringLiteral("UPDATE customers SET balance = ? WHERE id = 20"), { balance });
    }
    void setSupplierBalance(double balance)
    {
        sql(QStringLiteral("UPDATE suppliers SET balance = ? WHERE id = 30"), { balance });
    }
    db::Receipt receipt(qint64 id)
    {
        return *inDb([id](db::AppDatabase &d) { return d.receiptsDao().getById(id); });
    }
    std::vector<db::Cheque> cheques()
    {
        return inDb([](db::AppDatabase &d) {
            return d.cheques().select(d.connection(), QStringLiteral("ORDER BY created_at, rowid"));
        });
    }
    db::Cheque chequeOf(qint64 receiptId)
    {
        return inDb([receiptId](db::AppDatabase &d) {
            return d.cheques()
                .select(d.connection(), QStringLiteral("WHERE receipt_id = ?"), { receiptId })
                .front();
        });
    }
    db::Cheque cheque(const QString &id)
    {
        return inDb([id](db::AppDatabase &d) {
            return d.cheques().select(d.connection(), QStringLiteral("WHERE id = ?"), { id }).front();
        });
    }
    // Outbox rows in order: "METHOD endpoint" and the body.
    std::vector<std::pair<QString, Json>> requests()
    {
        const auto rows = inDb([](db::AppDatabase &d) {
            return d.pendingSyncs().select(d.connection(), QStringLiteral("ORDER BY id"));
        });
        std::vector<std::pair<QString, Json>> out;
        for (const db::PendingSync &row : rows) {
            out.emplace_back(row.httpMethod + u' ' + row.endpoint, Json::parse(row.payload.toStdString()));
        }
        return out;
    }
    // A body as the server sees it: without the queue's own "_q_" keys.
    static Json sent(Json body)
    {
        for (auto it = body.begin(); it != body.end();) {
            it = it.key().rfind("_q_", 0) == 0 ? body.erase(it) : std::next(it);
        }
        return body;
    }
    void clearOutbox() { sql(QStringLiteral("DELETE FROM pending_syncs")); }

    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    UserAccessScope scope { *database, registry.store(), *permissions };
    MultiCurrency multiCurrency;
    std::shared_ptr<sync::OutboxWriter> outbox;

private:
    std::unique_ptr<ReceiptRepository> m_repo;
};

} // namespace korvo::test
