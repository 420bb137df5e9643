#include "features/invoices/presentation/widgets/scanner/invoice_barcode_scan.h"

#include "core/barcode/scanned_code.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "di/service_registry.h"
#include "features/invoices/data/repositories/invoice_repository.h"

#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace invoice_barcode_scan_cpp {

QCoro::Task<void> lookUp(QPointer<QWidget> context, InvoiceCodeLookup lookup, QString code,
    std::function<void(const InvoiceListModel &)> onFound)
{
    std::optional<InvoiceListModel> invoice;
    try {
        QCoro::Task<std::optional<InvoiceListModel>> task = lookup(code);
        invoice = co_await std::move(task);
    } catch (const std::exception &error) {
        // The cashier sees "not found"; the reason goes to the log.
        qDebug() << "scanInvoiceBarcode: lookup failed:" << error.what();
    }
    if (!context) {
        co_return;
    }
    if (!invoice) {
        KorvoSnackbar::show(context, l10n::text(QStringLiteral("invoice_not_found_for_barcode"), { code }),
            KorvoSnackbarKind::error, 3000);
        co_return;
    }
    if (onFound) {
        onFound(*invoice);
    }
}

} // namespace invoice_barcode_scan_cpp
} // namespace

KorvoModal *openInvoiceBarcodeInput(QWidget *anchor, std::function<void(std::optional<QString>)> onResult)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *hint = new KorvoLabel(l10n::text(u"scan_invoice_barcode_hint"), [] { return KorvoText::body(); });
    hint->setWrap(true);
    column->addWidget(hint);
    KorvoTextField::Options fieldOptions;
    fieldOptions.hintText = l10n::text(u"invoice_number");
    fieldOptions.prefixIcon = KorvoIcon::search;
    auto *field = new KorvoTextField(fieldOptions);
    field->setObjectName(QStringLiteral("code"));
    field->setFixedWidth(380);
    column->addWidget(field);

    auto *cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *search
        = new KorvoButton(l10n::text(u"search"), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    search->setObjectName(QStringLiteral("search"));
    KorvoDialogCard::Options options;
    options.title = l10n::text(u"scan_invoice_barcode");
    options.body = body;
    options.actions = { cancel, search };
    auto *card = new KorvoDialogCard(options);
    KorvoModal *modal = KorvoModal::open(anchor, card, true);
    if (!modal) {
        delete card;
        if (onResult) {
            onResult(std::nullopt);
        }
        return nullptr;
    }
    auto code = std::make_shared<std::optional<QString>>();
    const auto submit = [modal, field, code] {
        const QString cleaned = ScannedCode::manual(field->text()).text;
        if (cleaned.isEmpty()) {
            return;
        }
        *code = cleaned;
        modal->finish(1);
    };
    QObject::connect(search, &QAbstractButton::clicked, modal, submit);
    QObject::connect(field, &KorvoTextField::submitted, modal, submit);
    QObject::connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(modal, &KorvoModal::finished, modal, [onResult, code](std::optional<int>) {
        if (onResult) {
            onResult(*code);
        }
    });
    if (QLineEdit *line = field->lineEdit()) {
        line->setFocus();
    }
    return modal;
}

void scanInvoiceBarcode(
    QWidget *context, InvoiceCodeLookup lookup, std::function<void(const InvoiceListModel &)> onFound)
{
    QPointer<QWidget> guard(context);
    openInvoiceBarcodeInput(context, [guard, lookup, onFound](std::optional<QString> code) {
        if (!code || code->isEmpty() || !guard || !lookup) {
            return;
        }
        startDetached(invoice_barcode_scan_cpp::lookUp(guard, lookup, *code, onFound),
            QStringLiteral("scanInvoiceBarcode"));
    });
}

void scanInvoiceBarcode(QWidget *context, std::function<void(const InvoiceListModel &)> onFound)
{
    std::shared_ptr<InvoiceRepository> repository = di::sl().share<InvoiceRepository>();
    scanInvoiceBarcode(
        context, [repository](QString code) { return repository->findInvoiceByCode(std::move(code)); },
        std::move(onFound));
}

} // namespace korvo
