#pragma once

#include "features/invoices/data/models/cart_item_model.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::printing {
class InvoiceTemplateStore;
}

namespace korvo {

// The invoice as read back in full, for printing and sharing.
struct InvoiceDetailsModel;

// What the checkout asks of the printing subsystem and of sharing after a save. Each has a
// plain behaviour used while none is registered: no drawer kick, nothing printed (false), the
// preset template, no saved invoice read back, nothing sent or shared.

// Opens the till's cash drawer after a sale when its own settings ask for it. Its failures
// are logged, never raised.
class CashDrawer {
public:
    virtual ~CashDrawer() = default;
    virtual QCoro::Task<void> openAfterSale(InvoiceTypeModel type, InvoicePaymentMethod method, double paid)
        = 0;
};

// One cart line as the printer's fallback takes it.
struct PrintableLine {
    QString name;
    QString variationName;
    std::optional<QString> barcode;
    std::optional<QString> imageUrl;
    double quantity = 0;
    double price = 0;
    double total = 0;
    QString unitName;
    qint64 unitId = 0;
    std::vector<CartAddon> addons;
    double addonsUnitTotal = 0;
    std::optional<QString> notes;

    static PrintableLine of(const CartItemModel &line);
    // {"name", "variation_name", "barcode", "image_url", "quantity", "price", "total",
    // "unit_name", "unit_id", "addons", "addons_unit_total", "notes"}, in that order.
    QString toJsonText() const;
    bool operator==(const PrintableLine &) const = default;
};

// The values of a saved invoice as the checkout holds them.
struct SavedInvoiceValues {
    qint64 customerId = 0;
    QString partyName;
    QDateTime invoiceDate;
    QString invoiceNumber;
    double balanceAfter = 0;
    double discount = 0;
    double paidAmount = 0;
    double balanceBefore = 0;
    double remainingAmount = 0;
    double subtotal = 0;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::vector<CartItemModel> lines;
    std::optional<QString> invoiceId;
    double tax = 0;
    double netTotal = 0;
    std::optional<QString> notes;
};

// What the printer prints when the stored invoice cannot be read back.
struct PrintableInvoice {
    qint64 customerId = 0;
    QString partyName;
    // The year-month-day part of the date.
    QString dateText;
    QString invoiceNumber;
    double balanceAfter = 0;
    double discount = 0;
    double balanceBefore = 0;
    double subtotal = 0;
    double tax = 0;
    double netTotal = 0;
    std::vector<PrintableLine> lines;
    std::optional<QString> notes;
    std::optional<QString> templateId;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    double remainingAmount = 0;
    double paidAmount = 0;
    double customerAmount = 0;

    static PrintableInvoice of(const SavedInvoiceValues &values, const std::optional<QString> &templateId);
};

class InvoicePrinter {
public:
    virtual ~InvoicePrinter() = default;
    // True when printed; the template's own, else the default of the current paper size.
    virtual QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId)
        = 0;
    virtual QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice invoice) = 0;
};

// Reads a saved invoice back in full; none when it cannot.
class SavedInvoiceReader {
public:
    virtual ~SavedInvoiceReader() = default;
    virtual QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> load(QString invoiceId) = 0;
};

// Sends an invoice by the messaging app, or hands it to the share sheet.
class InvoiceDelivery {
public:
    virtual ~InvoiceDelivery() = default;
    virtual QCoro::Task<void> sendToChat(std::shared_ptr<const InvoiceDetailsModel> details) = 0;
    virtual QCoro::Task<void> share(
        std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId)
        = 0;
};

// The action chosen for after a save ("invoice_action_type"): "save_and_print",
// "save_and_send", "save_and_share"; anything else does nothing.
class InvoicePostSaveActions {
public:
    struct Inputs {
        std::shared_ptr<InvoicePrinter> printer;
        std::shared_ptr<printing::InvoiceTemplateStore> templates;
        std::shared_ptr<SavedInvoiceReader> saved;
        std::shared_ptr<InvoiceDelivery> delivery;
    };
    // Whether the screen that asked is still shown; nothing is shown on a screen that is gone.
    using Shown = std::function<bool()>;

    // Each collaborator from the registry, or its plain stand-in when none is registered.
    static Inputs fromRegistry(di::ServiceRegistry &registry);
    explicit InvoicePostSaveActions(Inputs inputs);

    // Whether printing worked for "save_and_print"; none for the other actions.
    QCoro::Task<std::optional<bool>> run(QString action, Shown shown, SavedInvoiceValues values);
    // Sends or shares the saved invoice; never raises.
    QCoro::Task<void> deliver(QString action, Shown shown, std::optional<QString> invoiceId);

private:
    QCoro::Task<bool> print(Shown shown, SavedInvoiceValues values);
    QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> loadSaved(std::optional<QString> invoiceId);

    Inputs m_in;
};

} // namespace korvo
