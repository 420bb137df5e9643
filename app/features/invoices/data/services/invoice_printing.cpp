#include "features/invoices/data/services/invoice_printing.h"

#include "di/service_registry.h"
#include "features/printing/data/invoice_template_store.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace invoice_printing_cpp {

using json = nlohmann::ordered_json;

json text(const std::optional<QString> &value)
{
    return value ? json(value->toStdString()) : json(nullptr);
}

class NoPrinter final : public InvoicePrinter {
public:
    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString>) override
    {
        co_return false;
    }
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice) override { co_return false; }
};

class NoSavedReader final : public SavedInvoiceReader {
public:
    QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> load(QString) override
    {
        co_return std::shared_ptr<const InvoiceDetailsModel>();
    }
};

class NoDelivery final : public InvoiceDelivery {
public:
    QCoro::Task<void> sendToChat(std::shared_ptr<const InvoiceDetailsModel>) override { co_return; }
    QCoro::Task<void> share(std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString>) override
    {
        co_return;
    }
};

template <typename T, typename Plain> std::shared_ptr<T> orPlain(di::ServiceRegistry &registry)
{
    if (registry.isRegistered<T>()) {
        return registry.share<T>();
    }
    return std::make_shared<Plain>();
}

bool isShown(const InvoicePostSaveActions::Shown &shown)
{
    return !shown || shown();
}

} // namespace invoice_printing_cpp
} // namespace

PrintableLine PrintableLine::of(const CartItemModel &line)
{
    PrintableLine p;
    p.name = line.name.value_or(line.product ? line.product->name.value_or(QString()) : QString());
    p.variationName = line.variation ? line.variation->name : QString();
    if (line.variation && line.variation->barcode && !line.variation->barcode->isEmpty()) {
        p.barcode = line.variation->barcode;
    } else if (line.product) {
        p.barcode = line.product->barcode;
    }
    if (line.variation && line.variation->imageUrl && !line.variation->imageUrl->isEmpty()) {
        p.imageUrl = line.variation->imageUrl;
    } else if (line.product) {
        p.imageUrl = line.product->imageUrl;
    }
    p.quantity = line.quantity;
    p.price = line.unitPrice;
    p.total = line.netTotal();
    p.unitName = line.unit ? line.unit->name.value_or(QString()) : QString();
    p.unitId = line.unitIdOrZero();
    p.addons = line.addons;
    p.addonsUnitTotal = line.addonsUnitTotal();
    p.notes = line.note;
    return p;
}

QString PrintableLine::toJsonText() const
{
    using namespace invoice_printing_cpp;
    json object = json::object();
    object["name"] = name.toStdString();
    object["variation_name"] = variationName.toStdString();
    object["barcode"] = text(barcode);
    object["image_url"] = text(imageUrl);
    object["quantity"] = quantity;
    object["price"] = price;
    object["total"] = total;
    object["unit_name"] = unitName.toStdString();
    object["unit_id"] = unitId;
    json list = json::array();
    for (const CartAddon &addon : addons) {
        list.push_back(json::parse(addon.toJsonText().toStdString()));
    }
    object["addons"] = std::move(list);
    object["addons_unit_total"] = addonsUnitTotal;
    object["notes"] = text(notes);
    return QString::fromStdString(object.dump());
}

PrintableInvoice PrintableInvoice::of(
    const SavedInvoiceValues &values, const std::optional<QString> &templateId)
{
    PrintableInvoice p;
    p.customerId = values.customerId;
    p.partyName = values.partyName;
    p.dateText = values.invoiceDate.toLocalTime().toString(Qt::ISODate).section(u'T', 0, 0);
    p.invoiceNumber = values.invoiceNumber;
    p.balanceAfter = values.balanceAfter;
    p.discount = values.discount;
    p.balanceBefore = values.balanceBefore;
    p.subtotal = values.subtotal;
    p.tax = values.tax;
    p.netTotal = values.netTotal;
    for (const CartItemModel &line : values.lines) {
        p.lines.push_back(PrintableLine::of(line));
    }
    p.notes = values.notes;
    p.templateId = templateId;
    p.invoiceType = values.invoiceType;
    p.remainingAmount = values.remainingAmount;
    p.paidAmount = values.paidAmount;
    p.customerAmount = values.balanceAfter;
    return p;
}

InvoicePostSaveActions::Inputs InvoicePostSaveActions::fromRegistry(di::ServiceRegistry &registry)
{
    using namespace invoice_printing_cpp;
    return { orPlain<InvoicePrinter, NoPrinter>(registry),
        orPlain<printing::InvoiceTemplateStore, printing::PresetInvoiceTemplateStore>(registry),
        orPlain<SavedInvoiceReader, NoSavedReader>(registry),
        orPlain<InvoiceDelivery, NoDelivery>(registry) };
}

InvoicePostSaveActions::InvoicePostSaveActions(Inputs inputs)
    : m_in(std::move(inputs))
{
    using namespace invoice_printing_cpp;
    if (!m_in.printer) {
        m_in.printer = std::make_shared<NoPrinter>();
    }
    if (!m_in.templates) {
        m_in.templates = std::make_shared<printing::PresetInvoiceTemplateStore>();
    }
    if (!m_in.saved) {
        m_in.saved = std::make_shared<NoSavedReader>();
    }
    if (!m_in.delivery) {
        m_in.delivery = std::make_shared<NoDelivery>();
    }
}

QCoro::Task<std::optional<bool>> InvoicePostSaveActions::run(
    QString action, Shown shown, SavedInvoiceValues values)
{
    if (action == QStringLiteral("save_and_print")) {
        auto printing = print(std::move(shown), std::move(values));
        co_return co_await std::move(printing);
    }
    auto delivering = deliver(action, std::move(shown), values.invoiceId);
    co_await std::move(delivering);
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> InvoicePostSaveActions::loadSaved(
    std::optional<QString> invoiceId)
{
    if (!invoiceId) {
        co_return std::shared_ptr<const InvoiceDetailsModel>();
    }
    try {
        auto loading = m_in.saved->load(*invoiceId);
        co_return co_await std::move(loading);
    } catch (const std::exception &error) {
        qDebug() << "InvoicePostSaveActions: saved invoice unreadable:" << error.what();
        co_return std::shared_ptr<const InvoiceDetailsModel>();
    }
}

QCoro::Task<bool> InvoicePostSaveActions::print(Shown shown, SavedInvoiceValues values)
{
    using invoice_printing_cpp::isShown;
    try {
        auto loadingTemplates = m_in.templates->load();
        co_await std::move(loadingTemplates);
        const std::optional<QString> templateId
            = std::optional<QString>(m_in.templates->defaultTemplate().id);
        if (!isShown(shown)) {
            co_return false;
        }
        auto loading = loadSaved(values.invoiceId);
        const std::shared_ptr<const InvoiceDetailsModel> details = co_await std::move(loading);
        if (!isShown(shown)) {
            co_return false;
        }
        if (details) {
            auto printing = m_in.printer->printInvoiceModel(details, templateId);
            co_return co_await std::move(printing);
        }
        // Read back failed: print what the checkout still holds.
        auto printing = m_in.printer->printInvoiceWithTemplate(PrintableInvoice::of(values, templateId));
        co_return co_await std::move(printing);
    } catch (const std::exception &error) {
        qDebug() << "InvoicePostSaveActions: printing failed:" << error.what();
        co_return false;
    }
}

QCoro::Task<void> InvoicePostSaveActions::deliver(
    QString action, Shown shown, std::optional<QString> invoiceId)
{
    using invoice_printing_cpp::isShown;
    const bool send = action == QStringLiteral("save_and_send");
    if (!send && action != QStringLiteral("save_and_share")) {
        co_return;
    }
    try {
        auto loading = loadSaved(invoiceId);
        const std::shared_ptr<const InvoiceDetailsModel> details = co_await std::move(loading);
        if (!details || !isShown(shown)) {
            co_return;
        }
        if (send) {
            auto sending = m_in.delivery->sendToChat(details);
            co_await std::move(sending);
            co_return;
        }
        auto loadingTemplates = m_in.templates->load();
        co_await std::move(loadingTemplates);
        const std::optional<QString> templateId
            = std::optional<QString>(m_in.templates->defaultTemplate().id);
        if (!isShown(shown)) {
            co_return;
        }
        auto sharing = m_in.delivery->share(details, templateId);
        co_await std::move(sharing);
    } catch (const std::exception &error) {
        qDebug() << "InvoicePostSaveActions: delivery failed:" << error.what();
    }
}

} // namespace korvo
