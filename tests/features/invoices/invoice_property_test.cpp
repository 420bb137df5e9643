// Seeded random runs of invoice writes: saves of every type, edits, quotation conversions,
// later payments, returns, cancellations, confirmations of drafts and deletions, some of them
// hit by a database failure injected on one table. After every step the stock, cost layers,
// vaults, add-on stock and party balances must equal what a small model of the surviving
// documents gives, each write must have queued its own request and nothing else, and a write
// that failed must have left every table as it was.
//
// KORVO_INVOICE_PROPERTY_SEED replays one seed; KORVO_INVOICE_PROPERTY_RUNS runs more seeds.

#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/invoice_payment_service.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "support/row_text.h"
#include "support/test_registry.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {
namespace invoice_property_test {

using namespace korvo;
using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
constexpr double kBox = 12;

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

double cents(double value)
{
    return std::round(value * 100) / 100;
}

// ---- the model: documents as the test asked for them, and what they must leave behind

struct Line {
    qint64 product = 0;
    double quantity = 0;
    double price = 0;
    bool boxed = false;
    qint64 warehouse = 1;
    bool addon = false;

    double base() const { return boxed ? quantity * kBox : quantity; }
    // The sauce add-on: 2 per unit at 1 each.
    double total() const { return quantity * price + (addon ? 2 * quantity : 0); }
};

struct Doc {
    QString id;
    T type = T::Sale;
    QString status = QStringLiteral("confirmed");
    std::vector<Line> lines;
    double net = 0;
    // The paid amount of the last write (money collected before it included) and what receipts
    // had collected by then.
    double paid = 0;
    double collectedBefore = 0;
    double collectedSince = 0;
    std::optional<qint64> vault;
    std::vector<std::pair<qint64, double>> split;
    std::optional<qint64> customer;
    std::optional<qint64> supplier;
    std::optional<QString> related;

    bool owes() const { return type != T::Offer && net - paid > 0.005; }
    double due() const { return owes() ? net - paid - collectedSince : 0; }
    bool counts() const { return status == QStringLiteral("confirmed") && type != T::Offer; }
};

struct Receipt {
    T type = T::Sale;
    qint64 vault = 0;
    double amount = 0;
    qint64 party = 0;
};

int stockSign(T t)
{
    return t == T::Sale || t == T::ReturnPurchase ? -1 : t == T::Offer ? 0 : 1;
}
// What the document does to its vault: sales and purchase returns bring money in.
int vaultSign(T t)
{
    return t == T::Sale || t == T::ReturnPurchase ? 1 : -1;
}
// What a credit document does to its party's balance (the customer's for sales and sale returns,
// the supplier's for purchases and purchase returns).
int partySign(T t)
{
    return t == T::Sale || t == T::Purchase ? 1 : -1;
}
bool customerSide(T t)
{
    return t == T::Sale || t == T::ReturnSale || t == T::Offer;
}

struct Model {
    std::vector<Doc> docs;
    std::vector<Receipt> receipts;

    Doc *find(const QString &id)
    {
        for (Doc &d : docs) {
            if (d.id == id) {
                return &d;
            }
        }
        return nullptr;
    }

    double stockOf(qint64 product, qint64 warehouse) const
    {
        double out = 0;
        for (const Doc &d : docs) {
            if (!d.counts()) {
                continue;
            }
            for (const Line &l : d.lines) {
                out += l.product == product && l.warehouse == warehouse ? stockSign(d.type) * l.base() : 0;
            }
        }
        return out;
    }

    double addonStock(double initial) const
    {
        double out = initial;
        for (const Doc &d : docs) {
            if (!d.counts() || (d.type != T::Sale && d.type != T::ReturnSale)) {
                continue;
            }
            for (const Line &l : d.lines) {
                if (l.addon) {
                    out += (d.type == T::Sale ? -2 : 2) * l.quantity;
                }
            }
        }
        return out;
    }

    double vault(qint64 id, double initial) const
    {
        double out = initial;
        for (const Doc &d : docs) {
            if (!d.counts()) {
                continue;
            }
            if (!d.split.empty()) {
                for (const auto &[vaultId, amount] : d.split) {
                    out += vaultId == id ? vaultSign(d.type) * amount : 0;
                }
            } else if (d.vault == id && d.paid - d.collectedBefore > 0.005) {
                out += vaultSign(d.type) * cents(d.paid - d.collectedBefore);
            }
        }
        for (const Receipt &r : receipts) {
            out += r.vault == id ? vaultSign(r.type) * r.amount : 0;
        }
        return out;
    }

    // A party owes what its credit documents left due when they were last written, and what
    // was collected on them before that write; every receipt, also of a cancelled or deleted
    // document, stands for itself.
    double balance(bool customers, qint64 id, double initial) const
    {
        double out = initial;
        for (const Doc &d : docs) {
            if (!d.counts() || customerSide(d.type) != customers
                || (customers ? d.customer : d.supplier) != id) {
                continue;
            }
            out += partySign(d.type) * cents((d.owes() ? d.net - d.paid : 0) + d.collectedBefore);
        }
        for (const Receipt &r : receipts) {
            if (customerSide(r.type) == customers && r.party == id) {
                out -= partySign(r.type) * r.amount;
            }
        }
        return out;
    }

    // What the sale's non-cancelled returns took back of each product, in base units.
    QHash<qint64, double> returnedOf(const QString &saleId, const QString &except = QString()) const
    {
        QHash<qint64, double> out;
        for (const Doc &d : docs) {
            if (d.related == saleId && d.id != except && d.type == T::ReturnSale
                && d.status != QStringLiteral("cancelled")) {
                for (const Line &l : d.lines) {
                    out[l.product] += l.base();
                }
            }
        }
        return out;
    }
};

// ---- one step of a run

struct Step {
    QString text;
    // The service call; gives the new document's id where it makes one.
    std::function<QString()> run;
    // The model's part once the call went through.
    std::function<void(Model &, const QString &newId)> apply;
    // The requests the call must add, "METHOD endpoint operation local-id", in order; a
    // trailing "*" stands for an id the test cannot know.
    std::function<QStringList(const QString &newId)> requests;
    // Refusals this step may meet besides the business ones every step may meet.
    QStringList mayRefuse;
};

const std::vector<std::pair<const char *, const char *>> kFaults {
    { "invoices", "INSERT" },
    { "invoices", "UPDATE" },
    { "invoices", "DELETE" },
    { "invoice_items", "INSERT" },
    { "invoice_items", "DELETE" },
    { "invoice_payments", "INSERT" },
    { "invoice_payments", "DELETE" },
    { "product_stocks", "INSERT" },
    { "product_stocks", "UPDATE" },
    { "stock_movements", "INSERT" },
    { "cost_layers", "INSERT" },
    { "cost_layers", "UPDATE" },
    { "cost_layers", "DELETE" },
    { "cost_layer_consumptions", "INSERT" },
    { "cost_layer_consumptions", "DELETE" },
    { "cash_vaults", "UPDATE" },
    { "customers", "UPDATE" },
    { "suppliers", "UPDATE" },
    { "product_addons", "UPDATE" },
    { "receipts", "INSERT" },
    { "pending_syncs", "INSERT" },
};

// Refusals the random writes may meet without any fault: they depend on stock and cost-layer
// states the generator does not predict.
const QStringList kBusinessRefusals { QStringLiteral("requested_quantity_exceeds_available_stock"),
    QStringLiteral("return_exceeds_original_invoice"), QStringLiteral("invoice_purchase_drawn"),
    QStringLiteral("invoice_purchase_below_drawn"), QStringLiteral("split_payment.locked") };

constexpr double kTill = 1000;
constexpr double kSafe = 500;
constexpr double kCustomerBalance = 10;
constexpr double kAddonStock = 50;

class InvoiceProperty : public test::InvoiceFixture {
protected:
    InvoiceProperty()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
            QStringLiteral("invoices.cancel"), QStringLiteral("invoices.delete") });
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        test::await(registry.store().write(QStringLiteral("isAdmin"), true));
    }

    // A fresh database per run: units, warehouses 1 and 2, vaults 7 and 8, customer 20,
    // supplier 30, products 1 (boxes of 12), 2 and 3, and a tracked and an untracked add-on.
    void freshDatabase(int run)
    {
        scope.reset();
        database = db::AppDatabase::forTesting(folder.path(QStringLiteral("run_%1.sqlite").arg(run)));
        seedInvoiceRows();
        addBoxedProduct(1, 2);
        addProduct(2, 8);
        addProduct(3, 5);
        sql(QStringLiteral("INSERT INTO product_addons (id, name, price, cost, stock_quantity) VALUES "
                           "('a1', 'Sauce', 1, 0.5, 50), ('a2', 'Cup', 1, 0.5, NULL)"));
        scope = std::make_unique<UserAccessScope>(*database, registry.store(), *permissions);
        test::await(scope->refresh());
        model = Model {};
    }

    InvoiceService invoices()
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.clock = [] { return kNow; };
        return InvoiceService(std::move(in));
    }
    InvoiceStatusService statuses()
    {
        InvoiceStatusService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        return InvoiceStatusService(std::move(in));
    }
    InvoicePaymentService payments()
    {
        InvoicePaymentService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.scope = scope.get();
        in.clock = [] { return kNow; };
        return InvoicePaymentService(std::move(in));
    }

    // ---- random choices

    int pick(int n) { return int(rng() % quint32(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    std::vector<CartItemModel> cartLines(T type, const std::vector<Line> &lines)
    {
        std::vector<CartItemModel> out;
        for (const Line &l : lines) {
            CartItemModel c = line(l.product, l.quantity, l.price, l.boxed);
            c.warehouseId = l.warehouse;
            c.invoiceType = type;
            if (l.addon) {
                c.addons = { CartAddon {
                    QStringLiteral("a1"), QStringLiteral("Sauce"), std::nullopt, 1, 2, 0.5 } };
            }
            out.push_back(std::move(c));
        }
        return out;
    }

    // Prices keep sales above and purchases at or below the products' purchase prices, so that
    // the price check never decides a step.
    Line randomLine(T type)
    {
        Line l;
        l.product = 1 + pick(3);
        l.warehouse = 1 + pick(2);
        const bool buying = type == T::Purchase || type == T::ReturnPurchase;
        switch (l.product) {
        case 1:
            l.boxed = chance(50);
            l.quantity = l.boxed ? 1 + pick(2) : 1 + pick(6);
            l.price = l.boxed ? (buying ? 20 + pick(5) : 30 + pick(10)) : (buying ? 1.5 : 3 + pick(2));
            break;
        case 2:
            l.quantity = 1 + pick(5);
            l.price = buying ? 6 + pick(3) : 10 + pick(5);
            break;
        default:
            l.quantity = 1 + pick(4);
            l.price = buying ? 4 + 0.5 * pick(3) : 6 + pick(4);
            break;
        }
        l.addon = (type == T::Sale || type == T::Offer) && chance(25);
        return l;
    }

    // Sales and purchase returns mostly ask for what the model says is there.
    std::vector<Line> randomLines(T type, const Doc *editing = nullptr)
    {
        std::vector<Line> lines;
        const int n = 1 + pick(3);
        for (int i = 0; i < n * 3 && int(lines.size()) < n; ++i) {
            Line l = randomLine(type);
            if ((type == T::Sale && !negativeAllowed) || type == T::ReturnPurchase) {
                double there = model.stockOf(l.product, l.warehouse);
                if (editing && editing->counts()) {
                    for (const Line &own : editing->lines) {
                        there += own.product == l.product && own.warehouse == l.warehouse ? own.base() : 0;
                    }
                }
                for (const Line &other : lines) {
                    there -= other.product == l.product && other.warehouse == l.warehouse ? other.base() : 0;
                }
                if (l.base() > there && !chance(10)) {
                    continue;
                }
            }
            lines.push_back(l);
        }
        if (lines.empty()) {
            lines.push_back(randomLine(type));
        }
        return lines;
    }

    static double totalOf(const std::vector<Line> &lines)
    {
        double total = 0;
        for (const Line &l : lines) {
            total += l.total();
        }
        return cents(total);
    }

    // The tender of a document: paid in full, in part (on credit), nothing, or split over both
    // vaults; a document without a party is paid in full. `collected` is money receipts
    // already brought, which an edit's paid amount includes.
    void randomTender(Doc &d, double collected = 0)
    {
        d.split.clear();
        d.vault.reset();
        d.paid = 0;
        if (d.type == T::Offer) {
            return;
        }
        const bool party = customerSide(d.type) ? d.customer.has_value() : d.supplier.has_value();
        int mode = party ? pick(4) : 0;
        if (collected > 0 && mode == 3) {
            mode = 1;
        }
        const double open = std::max(0.0, d.net - collected);
        switch (mode) {
        case 0:
            d.paid = cents(collected + open);
            d.vault = chance(70) ? 7 : 8;
            break;
        case 1:
            d.paid = cents(collected + open * (1 + pick(8)) / 10.0);
            d.vault = chance(50) ? 7 : 8;
            break;
        case 2:
            d.paid = collected;
            if (collected > 0 || chance(50)) {
                d.vault = 7;
            }
            break;
        default: {
            const double whole = chance(60) ? d.net : cents(d.net * 0.8);
            const double first = std::max(0.01, cents(whole * (1 + pick(8)) / 10.0));
            d.split = { { 7, first }, { 8, cents(whole - first) } };
            if (d.split[1].second < 0.01) {
                d.split[0].second = cents(whole - 0.01);
                d.split[1].second = 0.01;
            }
            d.paid = cents(d.split[0].second + d.split[1].second);
            break;
        }
        }
    }

    static PaymentLines paymentLinesOf(const Doc &d)
    {
        PaymentLines lines;
        for (const auto &[vault, amount] : d.split) {
            lines.push_back(InvoicePaymentLine::make(vault, vault == 7 ? M::Cash : M::Card, amount));
        }
        return lines;
    }

    SaveInvoiceRequest saveRequest(const Doc &d)
    {
        SaveInvoiceRequest r;
        r.invoiceDate = kNow;
        r.localInvoiceNumber = QStringLiteral("K7QD-%1").arg(++serial, 5, 10, QLatin1Char('0'));
        r.invoiceType = d.type;
        r.lines = cartLines(d.type, d.lines);
        r.totalAmount = r.netTotal = d.net;
        r.customerId = d.customer;
        r.supplierId = d.supplier;
        r.relatedInvoiceId = d.related;
        if (!d.split.empty()) {
            r.paymentLines = paymentLinesOf(d);
        } else {
            r.paidAmount = d.paid;
            r.vaultId = d.vault;
            r.paymentMethod = d.paid > 0 ? M::Cash : M::Deferred;
        }
        return r;
    }

    static QString describe(const Doc &d)
    {
        QStringList lines;
        for (const Line &l : d.lines) {
            lines.append(QStringLiteral("%1x%2%3@%4/w%5%6")
                             .arg(l.product)
                             .arg(l.quantity)
                             .arg(l.boxed ? QStringLiteral("box") : QString())
                             .arg(l.price)
                             .arg(l.warehouse)
                             .arg(l.addon ? QStringLiteral("+a1") : QString()));
        }
        QString tender = QStringLiteral("paid %1 of %2").arg(d.paid).arg(d.net);
        if (!d.split.empty()) {
            tender += QStringLiteral(" split");
            for (const auto &[vault, amount] : d.split) {
                tender += QStringLiteral(" %1:%2").arg(vault).arg(amount);
            }
        } else if (d.vault) {
            tender += QStringLiteral(" vault %1").arg(*d.vault);
        }
        if (d.collectedBefore > 0) {
            tender += QStringLiteral(" (collected %1)").arg(d.collectedBefore);
        }
        return QStringLiteral("%1 [%2] %3%4")
            .arg(invoice_type::value(d.type), lines.join(u' '), tender,
                d.customer ? QStringLiteral(" customer") : QString());
    }

    // ---- the steps

    Step save(Doc d)
    {
        Step s;
        s.text = QStringLiteral("save ") + describe(d);
        s.run = [this, d] {
            auto svc = std::make_shared<InvoiceService>(invoices());
            return test::await(svc->saveInvoiceAsConfirmed(saveRequest(d)));
        };
        s.apply = [d](Model &m, const QString &id) {
            Doc stored = d;
            stored.id = id;
            m.docs.push_back(stored);
        };
        s.requests
            = [](const QString &id) { return QStringList { QStringLiteral("POST /invoices create ") + id }; };
        return s;
    }

    Doc newDoc(T type)
    {
        Doc d;
        d.type = type;
        if (customerSide(type)) {
            if (chance(70)) {
                d.customer = Customer;
            }
        } else {
            d.supplier = Supplier;
        }
        d.lines = randomLines(type);
        d.net = totalOf(d.lines);
        randomTender(d);
        return d;
    }

    // Lines of a return of the sale, each within what is still returnable (now and then not).
    std::vector<Line> returnLines(const Doc &sale, const QString &except = QString())
    {
        QHash<qint64, double> left;
        for (const Line &l : sale.lines) {
            left[l.product] += l.base();
        }
        const QHash<qint64, double> returned = model.returnedOf(sale.id, except);
        for (auto it = returned.cbegin(); it != returned.cend(); ++it) {
            left[it.key()] -= it.value();
        }
        std::vector<Line> lines;
        for (const Line &l : sale.lines) {
            Line back = l;
            back.addon = false;
            back.quantity = 1 + pick(int(l.quantity));
            if (back.base() > left.value(l.product) + 1e-9 && !chance(10)) {
                continue;
            }
            left[l.product] -= back.base();
            lines.push_back(back);
        }
        return lines;
    }

    std::optional<Doc> newReturnOf(const Doc &sale)
    {
        Doc d;
        d.type = T::ReturnSale;
        d.customer = sale.customer;
        d.related = sale.id;
        d.lines = returnLines(sale);
        if (d.lines.empty()) {
            return std::nullopt;
        }
        d.net = totalOf(d.lines);
        randomTender(d);
        return d;
    }

    Step update(const Doc &before)
    {
        Doc d = before;
        d.lines.clear();
        if (d.type == T::ReturnSale) {
            if (const Doc *sale = model.find(*d.related)) {
                d.lines = returnLines(*sale, d.id);
            }
            if (d.lines.empty()) {
                d.lines = before.lines;
            }
        } else {
            d.lines = randomLines(d.type, &before);
        }
        d.net = totalOf(d.lines);
        const double collected = cents(before.collectedBefore + before.collectedSince);
        randomTender(d, collected);
        d.collectedBefore = collected;
        d.collectedSince = 0;
        d.status = QStringLiteral("confirmed");

        Step s;
        s.text = QStringLiteral("update %1 (%2) to %3").arg(before.id.left(8), before.status, describe(d));
        s.run = [this, d] {
            const SaveInvoiceRequest r = saveRequest(d);
            UpdateInvoiceRequest u;
            u.invoiceId = d.id;
            u.localInvoiceNumber = r.localInvoiceNumber;
            u.invoiceType = r.invoiceType;
            u.customerId = r.customerId;
            u.supplierId = r.supplierId;
            u.vaultId = r.vaultId;
            u.invoiceDate = r.invoiceDate;
            u.lines = r.lines;
            u.totalAmount = r.totalAmount;
            u.netTotal = r.netTotal;
            u.paidAmount = r.paidAmount;
            u.paymentMethod = r.paymentMethod;
            u.paymentLines = r.paymentLines;
            auto svc = std::make_shared<InvoiceService>(invoices());
            test::await(svc->updateInvoiceAsConfirmed(u));
            return QString();
        };
        s.apply = [d](Model &m, const QString &) { *m.find(d.id) = d; };
        s.requests = [id = d.id](const QString &) {
            return QStringList { QStringLiteral("PUT /invoices update ") + id };
        };
        return s;
    }

    Step convert(const Doc &quotation)
    {
        Doc d;
        d.type = T::Sale;
        d.customer = quotation.customer;
        d.related = quotation.id;
        d.lines = randomLines(T::Sale);
        d.net = totalOf(d.lines);
        randomTender(d);
        Step s;
        s.text = QStringLiteral("convert %1 to %2").arg(quotation.id.left(8), describe(d));
        s.run = [this, d] {
            auto svc = std::make_shared<InvoiceService>(invoices());
            return test::await(svc->convertQuotationToInvoice(*d.related, saveRequest(d)));
        };
        s.apply = [d](Model &m, const QString &id) {
            m.find(*d.related)->status = QStringLiteral("converted");
            Doc stored = d;
            stored.id = id;
            m.docs.push_back(stored);
        };
        s.requests
            = [](const QString &id) { return QStringList { QStringLiteral("POST /invoices create ") + id }; };
        return s;
    }

    Step pay(const Doc &d)
    {
        const double amount = std::max(0.01, cents(d.due() * (1 + pick(10)) / 10.0));
        const qint64 vault = chance(50) ? 7 : 8;
        Step s;
        s.text = QStringLiteral("pay %1 of %2 due on %3 into %4")
                     .arg(amount)
                     .arg(d.due())
                     .arg(d.id.left(8))
                     .arg(vault);
        s.run = [this, id = d.id, vault, amount] {
            auto svc = payments();
            test::await(svc.payInvoiceAmount(id, vault, amount));
            return QString();
        };
        s.apply = [id = d.id, vault, amount](Model &m, const QString &) {
            Doc &doc = *m.find(id);
            doc.collectedSince = cents(doc.collectedSince + amount);
            m.receipts.push_back(
                { doc.type, vault, amount, customerSide(doc.type) ? *doc.customer : *doc.supplier });
        };
        s.requests = [id = d.id](const QString &) {
            return QStringList { QStringLiteral("POST /invoices/%1/pay pay %1").arg(id),
                QStringLiteral("POST /receipts create *") };
        };
        return s;
    }

    // Cancels a document, or confirms a draft.
    Step setStatus(const Doc &d, const QString &status)
    {
        const bool cancelling = status == QStringLiteral("cancelled");
        Step s;
        s.text = QStringLiteral("%1 %2 (%3 %4)")
                     .arg(status, d.id.left(8), invoice_type::value(d.type), d.status);
        s.run = [this, id = d.id, status] {
            auto svc = statuses();
            test::await(svc.updateInvoiceStatus(id, status));
            return QString();
        };
        s.apply = [id = d.id, status](Model &m, const QString &) { m.find(id)->status = status; };
        s.requests = [id = d.id, cancelling](const QString &) {
            return QStringList { cancelling ? QStringLiteral("POST /invoices/%1/cancel cancel %1").arg(id)
                                            : QString(QStringLiteral("PUT /invoices update ") + id) };
        };
        if (!cancelling) {
            // A draft whose stock has gone since it was pulled; the status change wraps the refusal.
            s.mayRefuse = { QStringLiteral("failed_to_update_invoice_status") };
        }
        return s;
    }

    Step remove(const Doc &d)
    {
        Step s;
        s.text = QStringLiteral("delete %1 (%2 %3)").arg(d.id.left(8), invoice_type::value(d.type), d.status);
        s.run = [this, id = d.id] {
            auto svc = statuses();
            test::await(svc.deleteInvoice(id));
            return QString();
        };
        s.apply = [id = d.id](Model &m, const QString &) {
            m.docs.erase(
                std::remove_if(m.docs.begin(), m.docs.end(), [&](const Doc &x) { return x.id == id; }),
                m.docs.end());
        };
        s.requests = [id = d.id](const QString &) {
            return QStringList { QStringLiteral("DELETE /invoices delete ") + id };
        };
        return s;
    }

    // A draft as a pull brings it: rows only, no effects and no request.
    void pullDraft()
    {
        Doc d;
        d.id = QStringLiteral("draft-%1").arg(++serial);
        d.status = QStringLiteral("draft");
        d.customer = Customer;
        for (const Line &l : randomLines(T::Sale)) {
            Line plain = l;
            plain.addon = false;
            d.lines.push_back(plain);
        }
        d.net = totalOf(d.lines);
        randomTender(d);
        d.split.clear();
        if (!d.vault) {
            d.vault = 7;
        }
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, customer_id, "
                "paid_amount, due_amount, net_total, total_amount, discount, tax, invoice_date) "
                "VALUES (?, 'sale', 'draft', ?, ?, 20, ?, ?, ?, ?, 0, 0, ?)"),
            { d.id, d.owes() ? QStringLiteral("deferred") : QStringLiteral("cash"), *d.vault, d.paid,
                cents(d.net - d.paid), d.net, d.net, kNow.toSecsSinceEpoch() });
        for (const Line &l : d.lines) {
            sql(QStringLiteral(
                    "INSERT INTO invoice_items (invoice_id, product_id, quantity, unit_price, total, "
                    "warehouse_id, unit_id, conversion_factor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                { d.id, l.product, l.quantity, l.price, l.total(), l.warehouse,
                    l.boxed ? db::SqlValue(Box) : db::SqlValue(),
                    l.boxed ? db::SqlValue(kBox) : db::SqlValue() });
        }
        model.docs.push_back(d);
        story.append(QStringLiteral("pulled %1 %2").arg(d.id, describe(d)));
    }

    const Doc *any(const std::function<bool(const Doc &)> &wanted)
    {
        std::vector<const Doc *> found;
        for (const Doc &d : model.docs) {
            if (wanted(d)) {
                found.push_back(&d);
            }
        }
        return found.empty() ? nullptr : found[size_t(pick(int(found.size())))];
    }

    Step randomStep()
    {
        for (;;) {
            const int roll = pick(100);
            if (roll < 22) {
                return save(newDoc(T::Sale));
            }
            if (roll < 32) {
                return save(newDoc(T::Purchase));
            }
            if (roll < 36) {
                // Cost layers belong to a product, stock to a warehouse: a purchase return from
                // one warehouse while another is below zero would draw layers that are not there.
                if (!negativeAllowed) {
                    return save(newDoc(T::ReturnPurchase));
                }
                continue;
            }
            if (roll < 41) {
                return save(newDoc(T::Offer));
            }
            if (roll < 49) {
                if (const Doc *sale = any([](const Doc &d) { return d.type == T::Sale && d.counts(); })) {
                    if (const auto back = newReturnOf(*sale)) {
                        return save(*back);
                    }
                }
                continue;
            }
            if (roll < 63) {
                if (const Doc *d = any([](const Doc &d) { return d.counts(); })) {
                    return update(*d);
                }
                continue;
            }
            if (roll < 70) {
                if (const Doc *q = any([](const Doc &d) {
                        return d.type == T::Offer && d.status == QStringLiteral("confirmed");
                    })) {
                    return convert(*q);
                }
                continue;
            }
            if (roll < 80) {
                if (const Doc *d = any([](const Doc &d) { return d.counts() && d.due() > 0.005; })) {
                    return pay(*d);
                }
                continue;
            }
            if (roll < 87) {
                if (const Doc *d = any([](const Doc &d) { return d.status != QStringLiteral("draft"); })) {
                    return setStatus(*d, QStringLiteral("cancelled"));
                }
                continue;
            }
            if (roll < 91) {
                if (const Doc *d = any([](const Doc &d) { return d.status == QStringLiteral("draft"); })) {
                    return setStatus(*d, QStringLiteral("confirmed"));
                }
                pullDraft();
                continue;
            }
            if (const Doc *d = any([](const Doc &) { return true; })) {
                return remove(*d);
            }
        }
    }

    // ---- what the database holds

    QStringList everything()
    {
        return inDb([](db::AppDatabase &d) {
            QStringList out;
            for (const char *table :
                { "invoices", "invoice_items", "invoice_payments", "product_stocks", "stock_movements",
                    "cost_layers", "cost_layer_consumptions", "cost_variances", "cash_vaults", "customers",
                    "suppliers", "product_addons", "receipts", "pending_syncs" }) {
                out += test::rowsAsText(
                    d.connection(), QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
            }
            return out;
        });
    }

    QStringList requestsAfter(qint64 outboxId)
    {
        return inDb([outboxId](db::AppDatabase &d) {
            QStringList out;
            for (const db::PendingSync &row : d.pendingSyncs().select(
                     d.connection(), QStringLiteral("WHERE id > ? ORDER BY id"), { outboxId })) {
                out.append(row.httpMethod + u' ' + row.endpoint + u' ' + row.operation + u' ' + row.localId);
            }
            return out;
        });
    }

    qint64 lastOutboxId()
    {
        return std::get<qint64>(scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM pending_syncs")));
    }

    // Every way the database differs from the model.
    QStringList differences()
    {
        QStringList out;
        const auto compare = [&](const QString &what, double actual, double expected) {
            if (!(std::abs(actual - expected) < 1e-6)) {
                out.append(QStringLiteral("%1: %2, model %3")
                               .arg(what)
                               .arg(actual, 0, 'f', 6)
                               .arg(expected, 0, 'f', 6));
            }
        };
        for (qint64 product = 1; product <= 3; ++product) {
            double total = 0;
            for (qint64 warehouse = 1; warehouse <= 2; ++warehouse) {
                compare(QStringLiteral("stock of %1 in %2").arg(product).arg(warehouse),
                    stock(product, warehouse), model.stockOf(product, warehouse));
                total += model.stockOf(product, warehouse);
            }
            // Layers count what is on hand, an uncovered sale's layer below zero.
            compare(QStringLiteral("cost layers of %1").arg(product),
                real(QStringLiteral(
                         "SELECT COALESCE(SUM(remaining_quantity), 0) FROM cost_layers WHERE product_id = ?"),
                    { product }),
                total);
        }
        compare(QStringLiteral("till"), vault(Till), model.vault(Till, kTill));
        compare(QStringLiteral("safe"), vault(Safe), model.vault(Safe, kSafe));
        compare(
            QStringLiteral("customer"), customerBalance(), model.balance(true, Customer, kCustomerBalance));
        compare(QStringLiteral("supplier"), supplierBalance(), model.balance(false, Supplier, 0));
        compare(QStringLiteral("add-on stock"),
            real(QStringLiteral("SELECT stock_quantity FROM product_addons WHERE id = 'a1'")),
            model.addonStock(kAddonStock));
        if (!std::holds_alternative<std::monostate>(
                scalar(QStringLiteral("SELECT stock_quantity FROM product_addons WHERE id = 'a2'")))) {
            out.append(QStringLiteral("the untracked add-on got a stock"));
        }

        QStringList expected;
        for (const Doc &d : model.docs) {
            expected.append(d.id + u' ' + d.status);
        }
        expected.sort();
        const QStringList stored = inDb([](db::AppDatabase &d) {
            return test::rowsAsText(
                d.connection(), QStringLiteral("SELECT id || ' ' || status FROM invoices ORDER BY 1"));
        });
        if (stored != expected) {
            out.append(QStringLiteral("invoices: %1, model %2").arg(stored.join(u','), expected.join(u',')));
        }

        // Costing by document: each surviving purchase and sale return holds layers of its base
        // quantities, each surviving sale and purchase return drew (or still owes) its base
        // quantities, and nothing is left of any other document.
        QSet<QString> live;
        for (const Doc &d : model.docs) {
            if (!d.counts()) {
                continue;
            }
            live.insert(d.id);
            QHash<qint64, double> base;
            for (const Line &l : d.lines) {
                base[l.product] += l.base();
            }
            for (qint64 product = 1; product <= 3; ++product) {
                const QString what = QStringLiteral("%1 %2 of product %3")
                                         .arg(invoice_type::value(d.type), d.id.left(8))
                                         .arg(product);
                if (d.type == T::Purchase || d.type == T::ReturnSale) {
                    compare(what + QStringLiteral(" layers"),
                        real(QStringLiteral(
                                 "SELECT COALESCE(SUM(quantity), 0) FROM cost_layers WHERE source_id = ? "
                                 "AND product_id = ? AND source_type <> 'uncovered'"),
                            { d.id, product }),
                        base.value(product));
                } else {
                    const double drawn = real(
                        QStringLiteral(
                            "SELECT COALESCE(SUM(c.quantity), 0) FROM cost_layer_consumptions c JOIN "
                            "cost_layers l ON l.id = c.layer_id WHERE c.invoice_id = ? AND l.product_id = ?"),
                        { d.id, product });
                    const double owed
                        = -real(QStringLiteral(
                                    "SELECT COALESCE(SUM(remaining_quantity), 0) FROM cost_layers "
                                    "WHERE source_id = ? AND product_id = ? AND source_type = 'uncovered'"),
                            { d.id, product });
                    compare(what + QStringLiteral(" drawn"), drawn + owed, base.value(product));
                }
            }
        }
        const QStringList costing = inDb([](db::AppDatabase &d) {
            return test::rowsAsText(d.connection(),
                QStringLiteral(
                    "SELECT 'layer', source_id FROM cost_layers UNION ALL "
                    "SELECT 'draw', invoice_id FROM cost_layer_consumptions UNION ALL "
                    "SELECT 'variance', source_id FROM cost_variances UNION ALL "
                    "SELECT 'variance', related_id FROM cost_variances WHERE related_id IS NOT NULL"));
        });
        for (const QString &row : costing) {
            if (!live.contains(row.section(u'|', 1))) {
                out.append(QStringLiteral("a %1 of a document that does not count: %2")
                               .arg(row.section(u'|', 0, 0), row.section(u'|', 1)));
            }
        }
        return out;
    }

    // Runs one step, with a fault injected or not; gives what went wrong, nothing when the
    // database and the model still agree.
    // `fault` indexes kFaults; -1 injects none.
    QStringList runStep(Step step, int fault)
    {
        const QStringList before = everything();
        const qint64 outboxBefore = lastOutboxId();
        const qint64 countBefore = count(QStringLiteral("pending_syncs"));
        QString line = step.text;
        if (fault >= 0) {
            const auto &[table, event] = kFaults[size_t(fault)];
            line += QStringLiteral(" [fault: %1 %2]").arg(QLatin1String(event), QLatin1String(table));
            sql(QStringLiteral(
                "CREATE TRIGGER injected BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                    .arg(QLatin1String(event), QLatin1String(table)));
        }
        QString newId;
        QString failure;
        bool refusedForBusiness = false;
        try {
            newId = step.run();
        } catch (const UserFacingException &e) {
            failure = e.key() + u' ' + e.args().join(u' ');
            refusedForBusiness = kBusinessRefusals.contains(e.key()) || step.mayRefuse.contains(e.key());
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (fault >= 0) {
            sql(QStringLiteral("DROP TRIGGER injected"));
        }
        QStringList problems;
        if (!failure.isNull()) {
            story.append(line + QStringLiteral(" -> failed: ") + failure);
            ++failed;
            if (fault < 0 && !refusedForBusiness) {
                problems.append(QStringLiteral("a write without a fault failed: ") + failure);
            }
            const QStringList after = everything();
            for (const QString &row : after) {
                if (!before.contains(row)) {
                    problems.append(QStringLiteral("left behind: ") + row);
                }
            }
            for (const QString &row : before) {
                if (!after.contains(row)) {
                    problems.append(QStringLiteral("lost: ") + row);
                }
            }
            return problems;
        }
        story.append(line + QStringLiteral(" -> ok ") + newId.left(8));
        ++succeeded;
        step.apply(model, newId);
        const QStringList expected = step.requests(newId);
        const QStringList queued = requestsAfter(outboxBefore);
        bool same = queued.size() == expected.size()
            && count(QStringLiteral("pending_syncs")) == countBefore + qint64(expected.size());
        for (qsizetype i = 0; same && i < queued.size(); ++i) {
            same = expected[i].endsWith(u'*') ? queued[i].startsWith(expected[i].chopped(1))
                                              : queued[i] == expected[i];
        }
        if (!same) {
            problems.append(
                QStringLiteral("requests: %1, expected %2").arg(queued.join(u','), expected.join(u',')));
        }
        return problems + differences();
    }

    std::mt19937 rng;
    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::unique_ptr<UserAccessScope> scope;
    Model model;
    QStringList story;
    bool negativeAllowed = false;
    int serial = 0;
    int succeeded = 0;
    int failed = 0;
};

TEST_F(InvoiceProperty, StockCostsMoneyAndRequestsFollowTheSurvivingDocumentsUnderFaults)
{
    const int runs = envNumber("KORVO_INVOICE_PROPERTY_RUNS", 4);
    for (int run = 0; run < runs; ++run) {
        // Fixed seeds keep a run repeatable; more runs or one chosen seed come from the environment.
        const quint32 seed = quint32(envNumber("KORVO_INVOICE_PROPERTY_SEED", 1000 + run));
        rng.seed(seed);
        story.clear();
        freshDatabase(run);
        negativeAllowed = chance(50);
        test::await(registry.store().write(QStringLiteral("allow_negative_sales"), negativeAllowed));
        story.append(
            QStringLiteral("negative sales %1").arg(QLatin1String(negativeAllowed ? "allowed" : "refused")));

        // Opening stock comes from purchases like any other.
        QStringList problems;
        for (const Line &opening : { Line { 1, 4, 24, true, 1, false }, Line { 2, 20, 7, false, 1, false },
                 Line { 3, 10, 4, false, 2, false }, Line { 2, 5, 8, false, 2, false } }) {
            Doc d;
            d.type = T::Purchase;
            d.supplier = Supplier;
            d.lines = { opening };
            d.net = totalOf(d.lines);
            problems += runStep(save(d), -1);
        }
        for (int i = 0; i < 40 && problems.isEmpty(); ++i) {
            Step step = randomStep();
            const int fault = chance(30) ? pick(int(kFaults.size())) : -1;
            problems = runStep(std::move(step), fault);
        }
        if (!problems.isEmpty()) {
            ADD_FAILURE() << QStringLiteral(
                "seed %1 (set KORVO_INVOICE_PROPERTY_SEED=%1 to replay)\n%2\n-- after the last step:\n%3")
                                 .arg(seed)
                                 .arg(story.join(u'\n'), problems.join(u'\n'))
                                 .toStdString();
            return;
        }
    }
    // The runs wrote something, and some writes failed.
    EXPECT_GT(succeeded, runs * 20);
    EXPECT_GT(failed, 0);
}

} // namespace invoice_property_test
} // namespace
