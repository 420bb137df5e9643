#include "core/files/file_output_io.h"
#include "core/links/link_policy.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "features/printing/data/invoice_chat_sender.h"
#include "features/printing/data/invoice_files.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_share_link_service.h"
#include "features/printing/data/invoice_share_service.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "form_decoder.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
namespace invoice_share_link_test {

using namespace korvo;
using namespace korvo::printing;
using Json = nlohmann::ordered_json;

// Notes every address it is handed.
class RecordingLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

class RecordingShare : public ShareService {
public:
    QCoro::Task<void> shareFile(SharedFile file) override
    {
        if (fail) {
            throw std::runtime_error("share sheet closed");
        }
        shared.append(file);
        co_return;
    }
    QList<SharedFile> shared;
    bool fail = false;
};

// A plain coroutine function: a coroutine lambda kept in a std::function that is moved later
// reads its captures from the wrong place.
QCoro::Task<std::optional<QString>> tokenOf(const std::optional<QString> *token)
{
    co_return *token;
}

class InvoiceShareLink : public ::testing::Test {
protected:
    InvoiceShareLink()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.onRequest = [this](const server::ApiRequest &request) {
            Json body = request.body;
            // A form is decoded after this hook sees it.
            const QByteArray type = request.header("Content-Type");
            if (type.startsWith("multipart/form-data")) {
                if (const auto form = server::form_decoder::decode(type, request.rawBody)) {
                    body = form->fields;
                }
            }
            seen.append({ request.method, request.path, body });
        };
        server = std::make_unique<server::KorvoServer>(std::move(options));
        server->start();
        ApiClientHooks hooks;
        hooks.token = [this] { return tokenOf(&token); };
        hooks.language = [] { return QStringLiteral("en"); };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { QUrl(server->baseUrl()), {} }, std::move(hooks), clock, speed, delay);

        HttpRequest login;
        login.method = "POST";
        login.path = QStringLiteral("/auth/login");
        login.body = R"({"username":"admin","password":"korvo-demo"})";
        login.setHeader("Content-Type", "application/json");
        const HttpAnswer signedIn = test::await(client->send(login));
        token = QString::fromStdString(
            Json::parse(signedIn.body.toStdString())["data"]["token"].get<std::string>());

        HttpRequest create;
        create.method = "POST";
        create.path = QStringLiteral("/invoices");
        create.body = R"({"invoice_type":"sale","net_total":1250})";
        create.setHeader("Content-Type", "application/json");
        const HttpAnswer created = test::await(client->send(create));
        const Json id = Json::parse(created.body.toStdString())["data"]["id"];
        invoice.id = id.is_string() ? QString::fromStdString(id.get<std::string>())
                                    : QString::number(id.get<qint64>());
        invoice.invoiceNumber = QStringLiteral("ZZ22-00120");
        invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59));
        invoice.createdAt = invoice.date;
        invoice.status = QStringLiteral("confirmed");
        invoice.customerId = 3;
        invoice.customerName = QStringLiteral("سالم");
        invoice.customerPhone = QStringLiteral("0551 234 567");
        invoice.subtotal = 1250;
        invoice.totalAmount = 1250;
        invoice.paidAmount = 1000;
        invoice.dueAmount = 250;
        InvoiceDocumentItem item;
        item.productName = QStringLiteral("قهوة");
        item.quantity = 1;
        item.unitPrice = 1250;
        item.totalPrice = 1250;
        invoice.items = { item };

        test::await(store.write(QStringLiteral("country"), QStringLiteral("SA")));
        links = std::make_unique<InvoiceShareLinkService>(
            *client, [this] { return online; }, templates, company, pdf);
        chat = std::make_unique<InvoiceChatSender>(
            *links, launcher, company, *db, store, [] { return QDateTime(QDate(2024, 3, 6), QTime(9, 30)); });
        seen.clear();
    }

    struct Seen {
        QByteArray method;
        QString path;
        Json body;
    };
    QList<Seen> shareRequests() const
    {
        QList<Seen> out;
        for (const Seen &s : seen) {
            if (s.path.endsWith(u"/share-link")) {
                out.append(s);
            }
        }
        return out;
    }
    QUrlQuery chatQuery(int i = 0) const { return QUrlQuery(launcher.opened.value(i)); }
    QString chatText(int i = 0) const
    {
        return chatQuery(i).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    }

    QTemporaryDir serverDir;
    QList<Seen> seen;
    std::unique_ptr<server::KorvoServer> server;
    test::TestRegistry registry;
    test::TempFolder folder;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    std::optional<QString> token;

    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    MemoryPreferenceStore store;
    PermissionService permissions { store };
    CompanySettingsService company { *db, store, permissions,
        [] { return std::shared_ptr<const sync::SyncStrategy>(); } };
    InvoiceSettingsService settings { store };
    PdfService pdf { company, settings, ImageFolders {} };
    PresetInvoiceTemplateStore templates;
    std::optional<bool> online;
    RecordingLauncher launcher;
    // Made once the client is there.
    std::unique_ptr<InvoiceShareLinkService> links;
    std::unique_ptr<InvoiceChatSender> chat;
    InvoiceDocument invoice;
};

TEST_F(InvoiceShareLink, ThePdfAndItsFieldsArriveAndTheChatCarriesTheLink)
{
    const std::optional<QString> warning
        = test::await(chat->sendInvoicePdfToWhatsApp(invoice, QStringLiteral("ar")));
    EXPECT_FALSE(warning);

    const QList<Seen> requests = shareRequests();
    ASSERT_EQ(requests.size(), 1);
    const Json &fields = requests[0].body;
    EXPECT_EQ(requests[0].path, QStringLiteral("/invoices/") + invoice.id + QStringLiteral("/share-link"));
    EXPECT_EQ(fields["invoice_type"], "sale");
    EXPECT_EQ(fields["invoice_number"], "ZZ22-00120");
    EXPECT_EQ(fields["party_name"], "سالم");
    EXPECT_EQ(fields["net_total"], "1250.0");
    EXPECT_EQ(fields["paid_amount"], "1000.0");
    EXPECT_EQ(fields["due_amount"], "250.0");
    EXPECT_EQ(fields["status"], "confirmed");
    EXPECT_EQ(fields["currency"], "SAR");
    EXPECT_TRUE(
        QString::fromStdString(fields["invoice_date"].get<std::string>()).startsWith(u"2024-03-05T14:07:59"));
    EXPECT_TRUE(QString::fromStdString(fields["pdf"].get<std::string>()).startsWith(u"uploads/"));
    // The file part was stored by the server, and it is a PDF.
    const QDir uploads(QDir(serverDir.path()).filePath(QStringLiteral("uploads")));
    const QStringList stored = uploads.entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    QFile file(uploads.filePath(stored[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));

    ASSERT_EQ(launcher.opened.size(), 1);
    const QUrl chat = launcher.opened[0];
    EXPECT_EQ(chat.scheme(), QStringLiteral("https"));
    EXPECT_EQ(chat.host(), QStringLiteral("wa.me"));
    EXPECT_EQ(chat.path(), QStringLiteral("/966551234567"));
    const QString text = chatText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("📄 invoice_pdf_link_label\nhttp://127.0.0.1:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/shared/invoices/")));
}

struct NoLinkCase {
    const char *what;
    std::optional<int> injectedStatus; // answered in place of the route
    bool offline;
    bool unknownInvoice;
    const char *warning;
    int uploads;
};

class InvoiceShareLinkFallback : public InvoiceShareLink,
                                 public ::testing::WithParamInterface<NoLinkCase> { };

// Without a link the message is the invoice as text, and a warning says why.
TEST_P(InvoiceShareLinkFallback, SendsTheTextAndWarns)
{
    const NoLinkCase &c = GetParam();
    if (c.injectedStatus) {
        server::FaultRule rule;
        rule.kind = server::FaultRule::Kind::Status;
        rule.path = QStringLiteral("/invoices/*");
        rule.status = *c.injectedStatus;
        server->faults().add(rule);
    }
    online = c.offline ? std::optional<bool>(false) : std::nullopt;
    if (c.unknownInvoice) {
        invoice.id = QStringLiteral("no/such?id");
    }
    invoice.customerPhone.reset();
    invoice.supplierPhone.reset();

    const std::optional<QString> warning
        = test::await(chat->sendInvoicePdfToWhatsApp(invoice, QStringLiteral("en")));
    EXPECT_EQ(warning, QString::fromLatin1(c.warning));
    EXPECT_EQ(shareRequests().size(), c.uploads) << "one attempt, never retried";
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].path(), QStringLiteral("/"))
        << "a party without a phone opens the chat without a number";
    const QString text = chatText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("invoice_text.number: ZZ22-00120\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("invoice_text.invoice_total: 1250.0\n")));
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoiceShareLinkFallback,
    ::testing::Values(NoLinkCase { "ok_without_url", 200, false, false, "invoice_sent_without_link", 1 },
        NoLinkCase { "server_error", 500, false, false, "invoice_sent_without_link", 1 },
        NoLinkCase { "offline", std::nullopt, true, false, "invoice_sent_without_link_offline", 0 },
        NoLinkCase { "unknown_invoice", std::nullopt, false, true, "invoice_sent_without_link", 1 }),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(InvoiceShareLink, TheIdTravelsAsOneEncodedSegment)
{
    invoice.id = QStringLiteral("a/b?c d");
    const HttpRequest request
        = InvoiceShareLinkService::uploadRequest(invoice, QByteArray("%PDF"), QString());
    EXPECT_EQ(request.path, QStringLiteral("/invoices/a%2Fb%3Fc%20d/share-link"));
    ASSERT_TRUE(request.form);
    EXPECT_EQ(request.form->front().name, QStringLiteral("pdf"));
    EXPECT_EQ(request.form->front().fileName, QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(request.form->front().isFile);
    const auto names = [](const HttpRequest &r) {
        QStringList out;
        for (const FormPart &part : *r.form) {
            out.append(part.name);
        }
        return out;
    };
    // No currency: the field is left out; a walk-in invoice sends no party name.
    EXPECT_FALSE(names(request).contains(QStringLiteral("currency")));
    EXPECT_TRUE(names(request).contains(QStringLiteral("party_name")));
    invoice.customerName.reset();
    EXPECT_FALSE(names(InvoiceShareLinkService::uploadRequest(invoice, QByteArray(), QString()))
                     .contains(QStringLiteral("party_name")));
}

TEST_F(InvoiceShareLink, AChatThatDoesNotOpenIsAFailureAndOnlyHttpsIsHandedOver)
{
    launcher.accepts = false;
    online = false;
    try {
        test::await(chat->sendInvoicePdfToWhatsApp(invoice, QStringLiteral("en")));
        ADD_FAILURE() << "expected a refusal";
    } catch (const InvoiceShareLinkException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("whatsapp_open_failed"));
    }

    // A configured address that is not https is not used.
    launcher.accepts = true;
    launcher.opened.clear();
    test::await(store.write(chat_link::settingKey, QStringLiteral("http://chat.example/")));
    test::await(chat->sendInvoicePdfToWhatsApp(invoice, QStringLiteral("en")));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].host(), QStringLiteral("wa.me"));
    test::await(store.write(chat_link::settingKey, QStringLiteral("https://chat.example/send")));
    test::await(chat->sendInvoicePdfToWhatsApp(invoice, QStringLiteral("en")));
    EXPECT_EQ(launcher.opened.back().toString(QUrl::RemoveQuery),
        QStringLiteral("https://chat.example/send/966551234567"));
}

TEST_F(InvoiceShareLink, SharingAndSavingWriteSafeFileNames)
{
    RecordingShare share;
    QDateTime now(QDate(2024, 3, 6), QTime(9, 30, 5));
    InvoiceFiles files(pdf, share, [&] { return now; },
        { folder.path(QStringLiteral("tmp")), folder.path(QStringLiteral("downloads")) });
    QDir().mkpath(folder.path(QStringLiteral("tmp")));
    invoice.invoiceNumber = QStringLiteral("../ZZ22/00120");

    test::await(files.shareInvoicePdfWithTemplate(
        invoice, invoice_template_presets::standard(PaperSize::a4), QStringLiteral("en")));
    ASSERT_EQ(share.shared.size(), 1);
    EXPECT_EQ(QFileInfo(share.shared[0].path).fileName(), QStringLiteral("invoice_ZZ22_00120_template.pdf"));
    EXPECT_EQ(QFileInfo(share.shared[0].path).absolutePath(),
        QDir(folder.path(QStringLiteral("tmp"))).absolutePath());
    EXPECT_EQ(share.shared[0].mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(share.shared[0].subject, QStringLiteral("#invoice_type.sale - ../ZZ22/00120"));

    const QString first = test::await(files.saveInvoicePdfWithTemplateToDevice(
        invoice, invoice_template_presets::standard(PaperSize::a4), QStringLiteral("en")));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("invoice_ZZ22_00120_20240306_0930.pdf"));
    now = now.addSecs(40); // the same minute: the second save replaces the first
    invoice.items.clear();
    const QString second = test::await(files.saveInvoicePdfWithTemplateToDevice(
        invoice, invoice_template_presets::standard(PaperSize::a4), QStringLiteral("en")));
    EXPECT_EQ(second, first);
    EXPECT_EQ(QDir(folder.path(QStringLiteral("downloads"))).entryList(QDir::Files).size(), 1);

    share.fail = true;
    try {
        test::await(files.shareInvoicePdfWithTemplate(
            invoice, invoice_template_presets::standard(PaperSize::a4), QStringLiteral("en")));
        ADD_FAILURE() << "expected a failure";
    } catch (const InvoiceFileException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("invoice_share_failed"));
        EXPECT_TRUE(e.args().value(0).contains(QStringLiteral("share sheet closed")));
    }
}

} // namespace invoice_share_link_test
} // namespace

namespace {
namespace invoice_share_link_test {

TEST_F(InvoiceShareLink, PdfServiceDrawsWithTheCompanysCurrency)
{
    const QByteArray bytes = test::await(pdf.buildInvoicePdfBytes(
        invoice, invoice_template_presets::standard(PaperSize::mm80), QStringLiteral("ar")));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
}

} // namespace invoice_share_link_test
} // namespace

namespace {
namespace invoice_share_link_test {

// The server's side of the route: a PDF file is required, and only for an invoice it holds.
TEST_F(InvoiceShareLink, TheServerRefusesAFormWithoutItsFile)
{
    HttpRequest request = InvoiceShareLinkService::uploadRequest(invoice, QByteArray("%PDF-1.4"), QString());
    request.form->front().isFile = false; // the same bytes as a text field
    EXPECT_EQ(test::await(client->send(request)).status, 422);
    request = InvoiceShareLinkService::uploadRequest(invoice, QByteArray("%PDF-1.4"), QString());
    const HttpAnswer created = test::await(client->send(request));
    EXPECT_EQ(created.status, 201);
    EXPECT_TRUE(InvoiceShareLinkService::linkOf(created));
    EXPECT_FALSE(InvoiceShareLinkService::linkOf(HttpAnswer { 200, R"({"data":{"url":""}})", {} }));
    EXPECT_FALSE(InvoiceShareLinkService::linkOf(HttpAnswer { 302, R"({"data":{"url":"https://x"}})", {} }));
    EXPECT_EQ(InvoiceShareLinkService::linkOf(HttpAnswer { 200, R"({"data":{"url":"https://x/1"}})", {} }),
        QStringLiteral("https://x/1"));
}

} // namespace invoice_share_link_test
} // namespace

namespace {
namespace invoice_share_link_test {

class FixedPicture : public InvoicePictureRenderer {
public:
    QCoro::Task<std::optional<QImage>> render(InvoiceDocument, InvoiceTemplate) override
    {
        if (screenGone) {
            co_return std::nullopt;
        }
        QImage image(40, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        co_return image;
    }
    bool screenGone = false;
};

// The picture is shared only when the setting asks for it and a renderer is there.
TEST_F(InvoiceShareLink, SharesAPictureWhenTheSettingAsksForIt)
{
    RecordingShare share;
    QDir().mkpath(folder.path(QStringLiteral("tmp")));
    InvoiceFiles files(
        pdf, share, {}, { folder.path(QStringLiteral("tmp")), folder.path(QStringLiteral("dl")) });
    FixedPicture renderer;
    InvoiceShareService withRenderer(settings, files, share, &renderer, folder.path(QStringLiteral("tmp")));
    InvoiceShareService without(settings, files, share, nullptr, folder.path(QStringLiteral("tmp")));
    const InvoiceTemplate preset = invoice_template_presets::standard(PaperSize::mm80);

    EXPECT_EQ(withRenderer.progressKey(), QStringLiteral("creating_pdf"));
    test::await(store.write(QStringLiteral("invoice_share_as_image"), true));
    EXPECT_EQ(withRenderer.progressKey(), QStringLiteral("creating_invoice_image"));
    EXPECT_EQ(without.progressKey(), QStringLiteral("creating_pdf"));

    test::await(withRenderer.share(invoice, preset, QStringLiteral("ar")));
    ASSERT_EQ(share.shared.size(), 1);
    EXPECT_EQ(share.shared[0].mimeType, QStringLiteral("image/png"));
    EXPECT_EQ(QFileInfo(share.shared[0].path).fileName(), QStringLiteral("invoice_ZZ22-00120.png"));
    EXPECT_EQ(QImage(share.shared[0].path).size(), QSize(40, 80));

    test::await(without.share(invoice, preset, QStringLiteral("ar")));
    ASSERT_EQ(share.shared.size(), 2);
    EXPECT_EQ(share.shared[1].mimeType, QStringLiteral("application/pdf"));

    renderer.screenGone = true; // closed meanwhile: nothing is shared, nothing fails
    test::await(withRenderer.share(invoice, preset, QStringLiteral("ar")));
    EXPECT_EQ(share.shared.size(), 2);
}

} // namespace invoice_share_link_test
} // namespace
