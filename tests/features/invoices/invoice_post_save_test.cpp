#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/confirmed_invoice_request.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/invoice_fixture.h"
#include "features/printing/data/invoice_template_store.h"
#include "support/test_registry.h"

#include <stdexcept>

namespace {
namespace invoice_post_save_test {

using namespace korvo;
using M = InvoicePaymentMethod;
using T = InvoiceTypeModel;

const QDateTime kNow(QDate(2026, 3, 10), QTime(16, 45));

// Everything the fakes were asked, in order.
using Calls = std::vector<std::string>;

class RecordingDrawer final : public CashDrawer {
public:
    explicit RecordingDrawer(Calls &calls)
        : m_calls(calls)
    {
    }
    QCoro::Task<void> openAfterSale(T type, M method, double paid) override
    {
        m_calls.push_back("drawer " + invoice_type::value(type).toStdString() + " "
            + payment_method::value(method).toStdString() + " " + std::to_string(int(paid)));
        co_return;
    }

private:
    Calls &m_calls;
};

// The details are an opaque handle here: the fakes only pass it on.
std::shared_ptr<const InvoiceDetailsModel> someDetails()
{
    static const int handle = 0;
    return std::shared_ptr<const InvoiceDetailsModel>(
        std::shared_ptr<const void> {}, reinterpret_cast<const InvoiceDetailsModel *>(&handle));
}

class Fakes final : public InvoicePrinter,
                    public printing::InvoiceTemplateStore,
                    public SavedInvoiceReader,
                    public InvoiceDelivery {
public:
    Calls calls;
    bool readable = true;
    bool printed = true;
    std::optional<PrintableInvoice> fallback;

    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId) override
    {
        calls.push_back("print saved " + std::string(details ? "details" : "none") + " "
            + templateId.value_or(QStringLiteral("-")).toStdString());
        co_return printed;
    }
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice invoice) override
    {
        calls.push_back("print values " + invoice.templateId.value_or(QStringLiteral("-")).toStdString());
        fallback = std::move(invoice);
        co_return printed;
    }
    QCoro::Task<void> load() override
    {
        calls.push_back("templates");
        co_return;
    }
    printing::InvoiceTemplate defaultTemplate() const override
    {
        printing::InvoiceTemplate t;
        t.id = QStringLiteral("t-80");
        return t;
    }
    QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> load(QString invoiceId) override
    {
        calls.push_back("read " + invoiceId.toStdString());
        if (!readable) {
            throw std::runtime_error("unreadable");
        }
        co_return someDetails();
    }
    QCoro::Task<void> sendToChat(std::shared_ptr<const InvoiceDetailsModel>) override
    {
        calls.push_back("send");
        co_return;
    }
    QCoro::Task<void> share(
        std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString> templateId) override
    {
        calls.push_back("share " + templateId.value_or(QStringLiteral("-")).toStdString());
        co_return;
    }
};

struct DrawerCase {
    const char *name;
    bool editing;
    bool fromQuotation;
    std::optional<PaymentLines> lines;
    std::optional<std::string> asked;
};

void PrintTo(const DrawerCase &c, std::ostream *os)
{
    *os << c.name;
}

class Drawer : public ::testing::TestWithParam<DrawerCase> { };

TEST_P(Drawer, OpensOnlyAfterANewDocument)
{
    const DrawerCase &c = GetParam();
    ConfirmedInvoiceRequest request;
    request.invoiceType = c.fromQuotation ? T::Offer : T::Sale;
    request.quotationId = c.fromQuotation ? std::optional<QString>(QStringLiteral("q1")) : std::nullopt;
    request.editingInvoiceId = c.editing ? std::optional<QString>(QStringLiteral("s1")) : std::nullopt;
    request.paymentMethod = M::Card;
    request.netTotal = request.paidAmount = 100;
    request.paymentLines = c.lines;
    Calls calls;
    RecordingDrawer drawer(calls);
    test::await(request.openDrawerIfDue(drawer));
    EXPECT_EQ(calls, c.asked ? Calls { *c.asked } : Calls {});
}

INSTANTIATE_TEST_SUITE_P(Cases, Drawer,
    ::testing::Values(DrawerCase { "AnEditNever", true, false, std::nullopt, std::nullopt },
        DrawerCase { "ACardSaleAsksWithCard", false, false, std::nullopt, "drawer sale card 100" },
        DrawerCase { "AConvertedQuotationIsASale", false, true, std::nullopt, "drawer sale card 100" },
        DrawerCase { "AnyCashLineAsksWithCash", false, false,
            PaymentLines {
                InvoicePaymentLine::make(7, M::Card, 70), InvoicePaymentLine::make(8, M::Cash, 30) },
            "drawer sale cash 100" }),
    [](const ::testing::TestParamInfo<DrawerCase> &info) { return std::string(info.param.name); });

class PostSave : public ::testing::Test {
protected:
    InvoicePostSaveActions actions() { return InvoicePostSaveActions({ fakes, fakes, fakes, fakes }); }
    SavedInvoiceValues values()
    {
        SavedInvoiceValues v;
        v.invoiceId = QStringLiteral("inv-1");
        v.invoiceDate = kNow;
        v.invoiceNumber = QStringLiteral("K7QD-00003");
        v.balanceAfter = 70;
        v.netTotal = 50;
        CartItemModel line;
        line.name = QStringLiteral("Tea");
        line.quantity = 2;
        line.unitPrice = 25;
        line.totalPrice = 50;
        v.lines = { line };
        return v;
    }
    std::optional<bool> run(const QString &action, bool shown = true)
    {
        auto a = std::make_shared<InvoicePostSaveActions>(actions());
        return test::await(a->run(
            action, [shown] { return shown; }, values()));
    }

    std::shared_ptr<Fakes> fakes = std::make_shared<Fakes>();
};

TEST_F(PostSave, PrintsTheStoredInvoiceElseWhatTheCheckoutHolds)
{
    EXPECT_EQ(run(QStringLiteral("save_and_print")), std::optional<bool>(true));
    EXPECT_EQ(fakes->calls, (Calls { "templates", "read inv-1", "print saved details t-80" }));

    fakes->calls.clear();
    fakes->readable = false;
    fakes->printed = false;
    EXPECT_EQ(run(QStringLiteral("save_and_print")), std::optional<bool>(false));
    EXPECT_EQ(fakes->calls, (Calls { "templates", "read inv-1", "print values t-80" }));
    ASSERT_TRUE(fakes->fallback);
    EXPECT_EQ(fakes->fallback->dateText, QStringLiteral("2026-03-10"));
    EXPECT_DOUBLE_EQ(fakes->fallback->customerAmount, 70);
    ASSERT_EQ(fakes->fallback->lines.size(), 1U);
    EXPECT_EQ(fakes->fallback->lines[0].toJsonText(),
        QStringLiteral(R"({"name":"Tea","variation_name":"","barcode":null,"image_url":null,"quantity":2.0,)"
                       R"("price":25.0,"total":50.0,"unit_name":"","unit_id":0,"addons":[],)"
                       R"("addons_unit_total":0.0,"notes":null})"));
}

TEST_F(PostSave, SendsAndSharesOnlyWhileTheScreenIsShown)
{
    struct Case {
        const char *action;
        bool shown;
        Calls calls;
    };
    const std::vector<Case> cases {
        { "save_only", true, {} },
        { "unknown", true, {} },
        { "save_and_send", true, { "read inv-1", "send" } },
        { "save_and_send", false, { "read inv-1" } },
        { "save_and_share", true, { "read inv-1", "templates", "share t-80" } },
        { "save_and_print", false, { "templates" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.shown ? " shown" : " gone"));
        fakes->calls.clear();
        const std::optional<bool> result = run(QString::fromLatin1(c.action), c.shown);
        EXPECT_EQ(fakes->calls, c.calls);
        if (QLatin1String(c.action) == QLatin1String("save_and_print")) {
            EXPECT_EQ(result, std::optional<bool>(false));
        } else {
            EXPECT_EQ(result, std::nullopt);
        }
    }
}

TEST_F(PostSave, NothingRegisteredPrintsNothing)
{
    test::TestRegistry registry;
    auto a
        = std::make_shared<InvoicePostSaveActions>(InvoicePostSaveActions::fromRegistry(registry.registry()));
    EXPECT_EQ(
        test::await(a->run(QStringLiteral("save_and_print"), {}, values())), std::optional<bool>(false));
    test::await(a->deliver(QStringLiteral("save_and_share"), {}, QStringLiteral("inv-1")));
}

// The request reaches the operation its fields name.
class RequestRouting : public test::InvoiceFixture {
protected:
    RequestRouting()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit") });
        addProduct(2, 8);
        inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 10); });
    }
    QString save(const ConfirmedInvoiceRequest &request)
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.clock = [] { return kNow; };
        auto svc = std::make_shared<InvoiceService>(std::move(in));
        return test::await(request.saveWith(*svc));
    }
    ConfirmedInvoiceRequest sale(double quantity)
    {
        ConfirmedInvoiceRequest r;
        r.invoiceNumber = QStringLiteral("K7QD-00004");
        r.invoiceDate = kNow;
        r.customerId = Customer;
        r.vaultId = Till;
        CartItemModel l = line(2, quantity, 12);
        l.warehouseId = 1;
        r.items = { l };
        r.totalAmount = r.netTotal = r.paidAmount = quantity * 12;
        return r;
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
};

TEST_F(RequestRouting, NewEditedAndConvertedDocumentsTakeTheirOwnPaths)
{
    const QString id = save(sale(3));
    ConfirmedInvoiceRequest edit = sale(5);
    edit.editingInvoiceId = id;
    EXPECT_EQ(save(edit), id);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_DOUBLE_EQ(stock(2), 5);
    EXPECT_DOUBLE_EQ(vault(Till), 1060);

    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, customer_id) VALUES "
                       "('q1', 'offer', 'confirmed', 20)"));
    ConfirmedInvoiceRequest conversion = sale(2);
    conversion.invoiceType = T::Offer;
    conversion.quotationId = QStringLiteral("q1");
    const QString converted = save(conversion);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT invoice_type || ' ' || related_invoice_id FROM invoices WHERE id = ?"),
            { converted }),
        db::SqlValue(QStringLiteral("sale q1")));
    EXPECT_DOUBLE_EQ(stock(2), 3);
}

} // namespace invoice_post_save_test
} // namespace
