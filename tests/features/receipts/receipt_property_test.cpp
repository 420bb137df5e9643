#include "features/receipts/receipt_fixture.h"

#include <QSet>
#include <random>

namespace {
namespace receipt_property_test {

using namespace korvo;
using korvo::test::await;

// Random saves, edits, deletes, reverts and cheque actions, with a write failing at a random
// point now and then. After every step the stored figures must be what the surviving
// receipts and cheques give when replayed, every change must have queued exactly one request,
// and a failed step must have left the database as it was.
class ReceiptReplay : public test::ReceiptFixture {
protected:
    static constexpr qint64 Euros = 9;

    ReceiptReplay()
    {
        multiCurrency = { true, QStringLiteral("DZD") };
        sql(QStringLiteral("INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 3)"));
        sql(QStringLiteral(
            "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (9, 'Euros', 200, 'EUR')"));
        // The safe is a van's vault: bank money received into it is a transfer to follow.
        sql(QStringLiteral("INSERT INTO vans (id, name, cash_vault_id) VALUES ('v1', 'Van', 8)"));
        for (int i = 0; i < 5; ++i) {
            invoice(QStringLiteral("s%1").arg(i), 100 + 25 * i);
            invoice(QStringLiteral("p%1").arg(i), 80 + 10 * i, 0, false);
        }
    }

    // Everything a write may touch, as text.
    QString snapshot()
    {
        QStringList parts;
        for (const char *query :
            { "SELECT id, vault_id, invoice_id, group_id, type, source_type, source_id, printf('%.4f', "
              "amount), "
              "currency, printf('%.4f', applied_amount), payment_method FROM receipts ORDER BY id",
                "SELECT id, receipt_id, status, vault_id, vault_applied, printf('%.4f', amount), "
                "printf('%.4f', applied_amount), printf('%.4f', released_amount) FROM cheques ORDER BY id",
                "SELECT cheque_id, vault_id, printf('%.4f', amount) FROM cheque_vault_moves ORDER BY id",
                "SELECT id, printf('%.4f', balance) FROM customers ORDER BY id",
                "SELECT id, printf('%.4f', balance) FROM suppliers ORDER BY id",
                "SELECT id, printf('%.4f', current_balance) FROM cash_vaults ORDER BY id",
                "SELECT id, payment_type, printf('%.4f', paid_amount), printf('%.4f', due_amount) FROM "
                "invoices ORDER BY id",
                "SELECT id, entity_type, local_id, operation FROM pending_syncs ORDER BY id" }) {
            parts << rowsOf(QString::fromLatin1(query));
        }
        return parts.join(u'\n');
    }
    QString rowsOf(const QString &query)
    {
        return inDb([&query](db::AppDatabase &d) {
            QStringList lines;
            for (const db::ResultRow &row : d.connection().select(query)) {
                QStringList cells;
                for (int i = 0; i < row.size(); ++i) {
                    const db::SqlValue v = row.at(i);
                    cells << (db::isNull(v)                      ? QStringLiteral("-")
                            : std::holds_alternative<QString>(v) ? std::get<QString>(v)
                            : std::holds_alternative<qint64>(v)
                            ? QString::number(std::get<qint64>(v))
                            : QString::number(std::get<double>(v), 'f', 4));
                }
                lines << cells.join(u'|');
            }
            return lines.join(u';');
        });
    }

    // The figures the surviving receipts and cheques give, against the stored ones.
    void expectReplayed(const std::string &where)
    {
        const auto receipts = inDb([](db::AppDatabase &d) { return d.receiptsDao().getAll(); });
        const auto papers = cheques();
        const auto moveRows
            = inDb([](db::AppDatabase &d) { return d.chequeVaultMoves().select(d.connection()); });
        QSet<qint64> withPaper;
        for (const db::Cheque &paper : papers) {
            if (paper.receiptId) {
                withPaper.insert(*paper.receiptId);
            }
        }
        double customer = 10;
        double supplier = 0;
        QHash<qint64, double> vaults { { Till, 1000 }, { Safe, 500 }, { Euros, 200 } };
        QHash<QString, double> paid;
        const auto partySign = [](const std::optional<QString> &partyType, const QString &direction) {
            const bool in = direction == u"in";
            return partyType == QStringLiteral("customer") ? (in ? -1.0 : 1.0) : (in ? 1.0 : -1.0);
        };
        for (const db::Receipt &r : receipts) {
            const double applied = r.appliedAmount.value_or(r.amount.value_or(0));
            const double move = partySign(r.sourceType, r.type.value_or(QString())) * applied;
            (r.sourceType == QStringLiteral("customer") ? customer : supplier) += move;
            if (!withPaper.contains(r.id)) {
                vaults[r.vaultId] += (r.type == QStringLiteral("in") ? 1 : -1) * r.amount.value_or(0);
            }
            if (r.invoiceId) {
                paid[*r.invoiceId] += r.amount.value_or(0);
            }
        }
        for (const db::Cheque &paper : papers) {
            const double back = -partySign(paper.partyType, paper.direction) * paper.releasedAmount;
            (paper.partyType == QStringLiteral("customer") ? customer : supplier) += back;
            if (paper.invoiceId) {
                paid[*paper.invoiceId] -= paper.releasedAmount;
            }
        }
        for (const db::ChequeVaultMove &move : moveRows) {
            vaults[move.vaultId] += move.amount;
        }
        EXPECT_NEAR(customerBalance(), customer, 1e-6) << where;
        EXPECT_NEAR(supplierBalance(), supplier, 1e-6) << where;
        for (auto it = vaults.cbegin(); it != vaults.cend(); ++it) {
            EXPECT_NEAR(vault(it.key()), it.value(), 1e-6) << where << " vault " << it.key();
        }
        for (int i = 0; i < 5; ++i) {
            for (const QString &id : { QStringLiteral("s%1").arg(i), QStringLiteral("p%1").arg(i) }) {
                EXPECT_NEAR(real(QStringLiteral("SELECT paid_amount FROM invoices WHERE id = ?"), { id }),
                    paid.value(id), 1e-6)
                    << where << ' ' << id.toStdString();
            }
        }
    }

    // Makes the next write fail at one of its statements.
    void armFailure(std::mt19937 &rng)
    {
        static const char *const points[]
            = { "BEFORE INSERT ON pending_syncs", "BEFORE UPDATE ON cash_vaults", "BEFORE UPDATE ON invoices",
                  "BEFORE UPDATE ON customers", "BEFORE INSERT ON cheques", "BEFORE UPDATE ON cheques",
                  "BEFORE INSERT ON cheque_vault_moves", "BEFORE DELETE ON receipts" };
        const char *point = points[std::uniform_int_distribution<int>(0, std::size(points) - 1)(rng)];
        sql(QStringLiteral("CREATE TEMP TRIGGER injected_failure ") + QString::fromLatin1(point)
            + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    }
    void disarm() { sql(QStringLiteral("DROP TRIGGER IF EXISTS injected_failure")); }
    // The server took every request so far.
    void deliver() { clearOutbox(); }

    double cents(std::mt19937 &rng, int from, int to)
    {
        return std::uniform_int_distribution<int>(from, to)(rng) / 100.0;
    }

    // One random step; answers how many requests it should queue when it goes through.
    std::function<int()> randomStep(std::mt19937 &rng, std::string &name)
    {
        const auto receipts = inDb([](db::AppDatabase &d) { return d.receiptsDao().getAll(); });
        const auto papers = cheques();
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        if (kind <= 3 || receipts.empty()) {
            return saveStep(rng, name);
        }
        const db::Receipt picked
            = receipts[std::uniform_int_distribution<std::size_t>(0, receipts.size() - 1)(rng)];
        if (kind == 4) {
            name = "edit";
            db::Receipt edited = picked;
            edited.amount = cents(rng, 100, 9000);
            const qint64 vaults[] = { Till, Safe, Euros };
            edited.vaultId = vaults[std::uniform_int_distribution<int>(0, 2)(rng)];
            edited.exchangeRate = std::nullopt;
            if (picked.invoiceId || picked.groupId) {
                // Linked receipts are not edited one by one; the form refuses them.
                return saveStep(rng, name);
            }
            return [this, edited] {
                await(repo().updateReceipt(edited));
                return 1;
            };
        }
        if (kind == 5 && !picked.invoiceId) {
            name = "delete";
            return [this, picked] {
                await(repo().deleteReceipt(picked));
                return 1;
            };
        }
        if (kind <= 6) {
            name = "revert group";
            return [this, picked] {
                const auto group = await(repo().receiptsOfGroup(picked));
                await(repo().deleteReceiptGroup(picked));
                return int(group.size());
            };
        }
        if (papers.empty()) {
            return saveStep(rng, name);
        }
        const db::Cheque paper
            = papers[std::uniform_int_distribution<std::size_t>(0, papers.size() - 1)(rng)];
        const QString id = paper.id;
        const qint64 sameCurrency
            = paper.vaultId == Euros ? Euros : (std::bernoulli_distribution(0.5)(rng) ? Till : Safe);
        switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
        case 0:
            name = "collect";
            return [this, id, sameCurrency] {
                await(cycle().collect(id, sameCurrency));
                return 1;
            };
        case 1:
            name = "clear";
            return [this, id] {
                await(cycle().clear(id));
                return 1;
            };
        case 2:
            name = "undo clearing";
            return [this, id] {
                await(cycle().undoClearing(id));
                return 1;
            };
        case 3: {
            const bool bounced = std::bernoulli_distribution(0.5)(rng);
            name = bounced ? "bounce" : "cancel";
            return [this, id, bounced] {
                await(cycle().giveBack(id, bounced));
                return 1;
            };
        }
        case 4: {
            const auto mode = ChequeLossMode(std::uniform_int_distribution<int>(0, 2)(rng));
            name = "lose";
            return [this, id, mode] {
                await(cycle().lose(id, mode));
                return 1;
            };
        }
        case 5: {
            name = "replace";
            ChequeReplacement r;
            r.vaultId = sameCurrency;
            const double share = std::uniform_int_distribution<int>(0, 100)(rng) / 100.0;
            r.newAmount = std::round(paper.amount * share * 100) / 100;
            r.cash = std::bernoulli_distribution(0.5)(rng)
                ? std::round((paper.amount - r.newAmount) * 50) / 100
                : 0;
            return [this, id, r] {
                await(cycle().replace(id, r));
                return 1;
            };
        }
        default:
            name = "review";
            return [this, id] {
                await(cycle().review(id, ChequeReviewOutcome::done));
                return 1;
            };
        }
    }

    std::function<int()> saveStep(std::mt19937 &rng, std::string &name)
    {
        ReceiptSaveRequest request;
        const bool customer = std::bernoulli_distribution(0.7)(rng);
        request.sourceType = customer ? ReceiptSourceType::customer : ReceiptSourceType::supplier;
        request.partyId = customer ? Customer : Supplier;
        request.type
            = customer == std::bernoulli_distribution(0.85)(rng) ? ReceiptType::receive : ReceiptType::pay;
        const qint64 vaults[] = { Till, Safe, Euros };
        request.vaultId = vaults[std::uniform_int_distribution<int>(0, 2)(rng)];
        request.paymentMethod = PaymentMethod(std::uniform_int_distribution<int>(0, 2)(rng));
        // Invoices are offered in the vault's currency only: the base vaults here.
        if (request.vaultId != Euros && std::bernoulli_distribution(0.6)(rng)) {
            const QString prefix = customer ? QStringLiteral("s") : QStringLiteral("p");
            for (int i = 0; i < 5; ++i) {
                if (std::bernoulli_distribution(0.4)(rng)) {
                    const QString id = prefix + QString::number(i);
                    const double due
                        = real(QStringLiteral("SELECT due_amount FROM invoices WHERE id = ?"), { id });
                    request.allocations.push_back(
                        { id, std::floor(due * std::uniform_int_distribution<int>(0, 100)(rng)) / 100 });
                }
            }
        }
        if (request.allocations.empty() || std::bernoulli_distribution(0.3)(rng)) {
            request.onAccountAmount = cents(rng, 0, 6000);
        }
        int rows = request.onAccountAmount > 0 ? 1 : 0;
        for (const ReceiptAllocation &a : request.allocations) {
            rows += a.amount > 0 ? 1 : 0;
        }
        name = "save of " + std::to_string(rows) + " rows";
        return [this, request, rows] {
            const auto ids = save(request);
            EXPECT_EQ(int(ids.size()), rows);
            return int(ids.size());
        };
    }

    void run(unsigned seed, int steps)
    {
        std::mt19937 rng(seed);
        int failed = 0;
        int done = 0;
        for (int step = 0; step < steps; ++step) {
            std::string name;
            const std::function<int()> action = randomStep(rng, name);
            const bool inject = std::bernoulli_distribution(0.25)(rng);
            if (inject) {
                armFailure(rng);
            }
            const QString before = snapshot();
            const std::string where
                = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ' ' + name;
            int expected = -1;
            try {
                expected = action();
            } catch (const std::exception &) {
                ++failed;
            }
            disarm();
            if (expected < 0) {
                ASSERT_EQ(snapshot(), before) << where << ": a failed step left something behind";
            } else {
                ++done;
                EXPECT_EQ(count(QStringLiteral("pending_syncs")), expected) << where;
            }
            expectReplayed(where);
            if (::testing::Test::HasFailure()) {
                return;
            }
            deliver();
        }
        EXPECT_GT(done, steps / 4) << "seed " << seed;
        EXPECT_GT(failed, 0) << "seed " << seed;
    }
};

TEST_F(ReceiptReplay, FiguresAlwaysEqualTheReplayAndFailedStepsLeaveNothing)
{
    for (const unsigned seed : { 7u, 2026u, 31337u }) {
        run(seed, 60);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace receipt_property_test
} // namespace
