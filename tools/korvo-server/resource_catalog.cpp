#include "resource_catalog.h"

#include <cmath>

namespace korvo::server {
namespace {
namespace resource_catalog_impl {

// NaN for anything that is not a finite number.
double number(const Json &value)
{
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? d : std::nan("");
    }
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        if (ok && std::isfinite(d)) {
            return d;
        }
    }
    return std::nan("");
}

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

ActionSpec actionOn(const char *resource, const char *action)
{
    ActionSpec spec;
    spec.resource = QString::fromLatin1(resource);
    spec.action = QString::fromLatin1(action);
    return spec;
}

ResourceSpec collection(const char *path, const char *unique = nullptr, const char *bulkKey = nullptr)
{
    ResourceSpec spec;
    spec.path = QString::fromLatin1(path);
    if (unique) {
        spec.unique.append(QString::fromLatin1(unique));
    }
    spec.bulkKey = QString::fromLatin1(bulkKey);
    return spec;
}

// A positive "amount" moved into or out of "current_balance".
ActionSpec balanceMove(const char *action, int sign)
{
    ActionSpec spec = actionOn("cash-vaults", action);
    spec.effect = [sign](Json &record, const Json &body) -> std::optional<ApiResponse> {
        const double amount = number(body.value("amount", Json()));
        if (!(amount > 0)) {
            return invalid("amount", QStringLiteral("The amount must be a number greater than 0."));
        }
        const double current = record.contains("current_balance") ? number(record["current_balance"]) : 0.0;
        const double next = cents((std::isnan(current) ? 0.0 : current) + sign * amount);
        if (!std::isfinite(next)) {
            return invalid("amount", QStringLiteral("The balance would be out of range."));
        }
        if (next < -0.005) {
            return invalid("amount", QStringLiteral("insufficient_balance"));
        }
        record["current_balance"] = next;
        return std::nullopt;
    };
    return spec;
}

ActionSpec statusMove(
    const char *resource, const char *action, QStringList from, const char *to, bool mergeBody = false)
{
    ActionSpec spec = actionOn(resource, action);
    spec.from = std::move(from);
    spec.to = QString::fromLatin1(to);
    spec.mergeBody = mergeBody;
    return spec;
}

// A receipt "in" is money received: it raises the vault and lowers what a customer owes us
// (or raises what we owe a supplier who paid us back); "out" the other way round.
std::vector<BalanceMove> receiptMoves(const Json &record)
{
    std::vector<BalanceMove> moves;
    const double amount = number(record.value("amount", Json()));
    if (!(amount > 0)) {
        return moves;
    }
    const bool in = record.value("type", Json()) != "out";
    const Json source = record.value("source_type", Json());
    const Json party = record.value("source_id", Json());
    if (record.value("update_balance", Json()) != false && party.is_number_integer()
        && (source == "customer" || source == "supplier")) {
        const bool customer = source == "customer";
        moves.push_back({ QString::fromLatin1(customer ? "customers" : "suppliers"),
            QString::number(party.get<std::int64_t>()), "balance", (in == customer ? -amount : amount) });
    }
    const Json vault = record.value("vault_id", Json());
    // A paper (cheque or transfer) reaches the vault only when it is collected or cleared.
    const bool paper = record.value("cheque_id", Json()).is_string();
    if (record.value("update_vault", Json()) != false && !paper && vault.is_number_integer()) {
        moves.push_back({ QStringLiteral("cash-vaults"), QString::number(vault.get<std::int64_t>()),
            "current_balance", in ? amount : -amount });
    }
    return moves;
}

// The paper a receipt brought: a cheque in hand (money in) or issued (money out).
std::vector<std::pair<QString, Json>> receiptPapers(const Json &record)
{
    const Json id = record.value("cheque_id", Json());
    if (!id.is_string()) {
        return {};
    }
    const bool out = record.value("type", Json()) == "out";
    const Json amount = record.value("amount", Json());
    const Json applied = record.value("applied_amount", Json());
    Json cheque { { "id", id }, { "receipt_id", record["id"] }, { "origin_receipt_id", record["id"] },
        { "direction", out ? "out" : "in" }, { "party_type", record.value("source_type", Json()) },
        { "party_id", record.value("source_id", Json()) },
        { "invoice_id", record.value("invoice_id", Json()) },
        { "vault_id", record.value("vault_id", Json()) }, { "amount", amount },
        { "applied_amount", applied.is_number() ? applied : amount },
        { "number", record.value("cheque_number", Json()) },
        { "bank_name", record.value("cheque_bank_name", Json()) },
        { "due_date", record.value("cheque_due_date", Json()) }, { "status", out ? "issued" : "in_hand" },
        { "vault_applied", false }, { "released_amount", 0.0 } };
    return { { QStringLiteral("cheques"), std::move(cheque) } };
}

// A review settles a cheque carried over from older data by what it turned out to be.
ActionSpec chequeReview()
{
    ActionSpec spec = statusMove("cheques", "review", { QStringLiteral("legacy") }, "");
    spec.effect = [](Json &record, const Json &body) -> std::optional<ApiResponse> {
        const Json outcome = body.value("outcome", Json());
        const bool out = record.value("direction", Json()) == "out";
        if (outcome == "done") {
            record["status"] = out ? "cleared" : "collected";
        } else if (outcome == "outstanding") {
            record["status"] = out ? "issued" : "in_hand";
        } else if (outcome == "bounced") {
            record["status"] = "bounced";
        } else {
            return invalid("outcome", QStringLiteral("The outcome must be done, outstanding or bounced."));
        }
        return std::nullopt;
    };
    return spec;
}

// A transfer takes its amount from one vault and credits the other with what it received.
std::vector<BalanceMove> transferMoves(const Json &record)
{
    const double amount = number(record.value("amount", Json()));
    const double received = number(record.value("to_amount", Json()));
    const Json from = record.value("from_vault_id", Json());
    const Json to = record.value("to_vault_id", Json());
    if (!(amount > 0) || !from.is_number_integer() || !to.is_number_integer()) {
        return {};
    }
    return { { QStringLiteral("cash-vaults"), QString::number(from.get<std::int64_t>()), "current_balance",
                 -amount },
        { QStringLiteral("cash-vaults"), QString::number(to.get<std::int64_t>()), "current_balance",
            std::isnan(received) ? amount : received } };
}

// A sale puts what was paid into its vault and what is due on its customer's balance.
std::vector<BalanceMove> saleMoves(const Json &record)
{
    std::vector<BalanceMove> moves;
    if (record.value("invoice_type", Json()) != "sale") {
        return moves;
    }
    const double paid = number(record.value("paid_amount", Json()));
    const double due = number(record.value("due_amount", Json()));
    const Json vault = record.value("vault_id", Json());
    const Json customer = record.value("customer_id", Json());
    if (paid > 0 && vault.is_number_integer()) {
        moves.push_back({ QStringLiteral("cash-vaults"), QString::number(vault.get<std::int64_t>()),
            "current_balance", paid });
    }
    if (due > 0 && customer.is_number_integer()) {
        moves.push_back(
            { QStringLiteral("customers"), QString::number(customer.get<std::int64_t>()), "balance", due });
    }
    return moves;
}

// The row a balance move by hand leaves in "cash-vault-adjustments", when the client named it.
ActionSpec adjustment(const char *action, int sign, const char *operation)
{
    ActionSpec spec = balanceMove(action, sign);
    spec.alsoCreates = QStringLiteral("cash-vault-adjustments");
    spec.createdBody = [operation](const Json &record, const Json &body) -> std::optional<Json> {
        const Json uuid = body.value("client_uuid", Json());
        if (!uuid.is_string()) {
            return std::nullopt;
        }
        return Json { { "client_uuid", uuid }, { "cash_vault_id", record["id"] }, { "operation", operation },
            { "reason", body.value("reason", Json()) }, { "amount", body.value("amount", Json()) },
            { "occurred_at", body.value("occurred_at", Json()) } };
    };
    return spec;
}

} // namespace resource_catalog_impl
} // namespace

void ResourceCatalog::addResource(ResourceSpec spec)
{
    if (spec.pullKey.isEmpty()) {
        spec.pullKey = QString(spec.path).replace(QLatin1Char('-'), QLatin1Char('_'));
    }
    m_resources.push_back(std::move(spec));
}

void ResourceCatalog::addAction(ActionSpec spec)
{
    m_actions.push_back(std::move(spec));
}

const ResourceSpec *ResourceCatalog::resource(const QString &path) const
{
    for (const ResourceSpec &spec : m_resources) {
        if (spec.path == path) {
            return &spec;
        }
    }
    return nullptr;
}

ResourceCatalog ResourceCatalog::standard()
{
    using namespace resource_catalog_impl;
    ResourceCatalog c;
    // Plain collections, in the order of the pull key table, then those of other features.
    for (const char *path : { "categories", "units", "taxes", "warehouses", "price-levels", "cash-vaults",
             "customer-types", "expense-categories", "product-variations", "cost-layers", "cost-variances",
             "cheques", "customer-product-prices", "roles", "notifications", "employees", "shifts",
             "expenses", "receipts", "inventory-closing", "stocktakes", "employee-advances",
             "employee-salary-payments", "employee-attendance", "cash-vault-adjustments",
             "cash-vault-transfers", "zakat-periods", "zakat-adjustments", "zakat-payments",
             "product-addon-groups", "product-addons", "currencies", "exchange-rates", "loyalty-transactions",
             "promotions", "vans", "van-loads", "van-days", "cash-handovers", "custody-entries",
             "sales-routes", "visit-logs", "branch-orders", "user-activities" }) {
        c.addResource(collection(path));
    }
    c.addResource(collection("customers", "phone", "customers"));
    c.addResource(collection("suppliers", nullptr, "suppliers"));
    c.addResource(collection("products", "sku", "products"));
    ResourceSpec users = collection("users", "username");
    users.hidden.append(QStringLiteral("password"));
    c.addResource(std::move(users));
    for (ResourceSpec &spec : c.m_resources) {
        if (spec.path == QLatin1String("product-variations")) {
            spec.bulkKey = QStringLiteral("variations");
        }
        if (spec.path == QLatin1String("branch-orders")) {
            spec.defaults["status"] = "pending";
        }
        if (spec.path == QLatin1String("receipts")) {
            spec.movesOnCreate = receiptMoves;
            spec.createsOnCreate = receiptPapers;
        }
        if (spec.path == QLatin1String("cash-vault-transfers")) {
            spec.movesOnCreate = transferMoves;
        }
        if (spec.path == QLatin1String("cash-vault-adjustments")) {
            spec.unique.append(QStringLiteral("client_uuid"));
        }
    }
    ResourceSpec invoices = collection("invoices");
    invoices.numberField = QStringLiteral("invoice_number");
    invoices.numberPrefix = QStringLiteral("INV-");
    invoices.movesOnCreate = saleMoves;
    c.addResource(std::move(invoices));
    ResourceSpec transfers = collection("stock-transfers");
    transfers.numberField = QStringLiteral("transfer_number");
    transfers.numberPrefix = QStringLiteral("TR-");
    transfers.defaults["status"] = "pending";
    c.addResource(std::move(transfers));

    const QStringList pending { QStringLiteral("pending") };
    ActionSpec pay = statusMove("invoices", "pay", {}, "", true);
    pay.effect = [](Json &record, const Json &) -> std::optional<ApiResponse> {
        if (record.value("status", Json()) == "cancelled") {
            return invalid("status", QStringLiteral("A cancelled invoice cannot be paid."));
        }
        return std::nullopt;
    };
    c.addAction(std::move(pay));
    c.addAction(statusMove("invoices", "cancel", {}, "cancelled"));
    c.addAction(statusMove("stock-transfers", "approve", pending, "approved"));
    c.addAction(statusMove("stock-transfers", "reject", pending, "rejected"));
    c.addAction(statusMove(
        "stock-transfers", "cancel", { QStringLiteral("pending"), QStringLiteral("approved") }, "cancelled"));
    c.addAction(statusMove("stock-transfers", "revise", { QStringLiteral("approved") }, "approved", true));
    c.addAction(statusMove("branch-orders", "accept", pending, "accepted"));
    c.addAction(statusMove("branch-orders", "reject", pending, "rejected"));
    c.addAction(statusMove(
        "branch-orders", "cancel", { QStringLiteral("pending"), QStringLiteral("accepted") }, "cancelled"));
    c.addAction(statusMove("van-loads", "complete", {}, "completed", true));
    c.addAction(statusMove("van-loads", "cancel", {}, "cancelled"));
    c.addAction(statusMove("van-days", "close", {}, "closed", true));
    ActionSpec quantity = statusMove("products", "quantity", {}, "", true);
    quantity.method = "PATCH";
    c.addAction(std::move(quantity));
    ActionSpec read = actionOn("notifications", "read");
    read.effect = [](Json &record, const Json &) -> std::optional<ApiResponse> {
        record["is_read"] = true;
        return std::nullopt;
    };
    c.addAction(std::move(read));
    c.addAction(adjustment("add-balance", 1, "add"));
    c.addAction(adjustment("subtract-balance", -1, "subtract"));
    ActionSpec setBalance = actionOn("cash-vaults", "update-balance");
    setBalance.effect = [](Json &record, const Json &body) -> std::optional<ApiResponse> {
        const double balance = number(body.value("balance", Json()));
        if (std::isnan(balance)) {
            return invalid("balance", QStringLiteral("The balance must be a number."));
        }
        if (!std::isfinite(cents(balance))) {
            return invalid("balance", QStringLiteral("The balance is out of range."));
        }
        record["current_balance"] = cents(balance);
        if (body.contains("opening_balance")) {
            const double opening = number(body["opening_balance"]);
            if (std::isnan(opening)) {
                return invalid("opening_balance", QStringLiteral("The opening balance must be a number."));
            }
            if (!std::isfinite(cents(opening))) {
                return invalid("opening_balance", QStringLiteral("The opening balance is out of range."));
            }
            record["opening_balance"] = cents(opening);
        }
        return std::nullopt;
    };
    c.addAction(std::move(setBalance));

    // The life of a paper: only its status (and the collecting vault) is kept here.
    const QString inHand = QStringLiteral("in_hand");
    const QString issued = QStringLiteral("issued");
    c.addAction(statusMove("cheques", "collect", { inHand }, "collected", true));
    c.addAction(statusMove("cheques", "clear", { issued }, "cleared"));
    c.addAction(statusMove("cheques", "undo-clearing", { QStringLiteral("cleared") }, "issued"));
    c.addAction(statusMove("cheques", "bounce", { inHand, issued, QStringLiteral("collected") }, "bounced"));
    c.addAction(statusMove("cheques", "cancel", { inHand, issued }, "cancelled"));
    c.addAction(statusMove("cheques", "lose", { inHand }, "lost"));
    ActionSpec replace = statusMove("cheques", "replace", { inHand, issued }, "replaced");
    replace.alsoCreates = QStringLiteral("cheques");
    replace.createdBody = [](const Json &record, const Json &body) -> std::optional<Json> {
        const Json next = body.value("cheque", Json());
        if (!next.is_object() || !next.value("id", Json()).is_string()) {
            return std::nullopt;
        }
        const bool out = record.value("direction", Json()) == "out";
        Json paper = next;
        for (const char *key :
            { "direction", "party_type", "party_id", "invoice_id", "vault_id", "origin_receipt_id" }) {
            paper[key] = record.value(key, Json());
        }
        paper["status"] = out ? "issued" : "in_hand";
        paper["replaces_id"] = record["id"];
        return paper;
    };
    c.addAction(std::move(replace));
    c.addAction(chequeReview());
    return c;
}

} // namespace korvo::server
