#include "features/printing/data/invoice_template_store.h"

namespace korvo::printing {

QCoro::Task<void> PresetInvoiceTemplateStore::load()
{
    co_return;
}

InvoiceTemplate PresetInvoiceTemplateStore::defaultTemplate() const
{
    return invoice_template_presets::standard(PaperSize::a4);
}

InvoiceTemplate invoice_template_presets::standard(PaperSize paper)
{
    using T = InvoiceElementType;
    const bool roll = paper == PaperSize::mm58 || paper == PaperSize::mm80;
    InvoiceTemplate out;
    out.id = QStringLiteral("preset_") + paper_size::name(paper);
    out.name = QStringLiteral("Standard");
    out.paperSize = paper;
    out.isDefault = true;
    int order = 0;
    auto add = [&](T type, auto &&adjust) {
        InvoiceTemplateElement element;
        element.id = invoice_element_type::name(type);
        element.type = type;
        element.orderIndex = order++;
        element.style.fontSize = roll ? 9 : 10;
        element.style.marginBottom = 4;
        adjust(element);
        out.elements.push_back(std::move(element));
    };
    const auto plain = [](InvoiceTemplateElement &) {};
    add(T::companyName, [](InvoiceTemplateElement &e) {
        e.style.fontSize += 6;
        e.style.fontWeight = QStringLiteral("bold");
        e.style.textAlign = QStringLiteral("center");
    });
    add(T::companyPhone, [](InvoiceTemplateElement &e) { e.style.textAlign = QStringLiteral("center"); });
    add(T::invoiceTitle, [](InvoiceTemplateElement &e) {
        e.style.fontSize += 3;
        e.style.fontWeight = QStringLiteral("bold");
        e.style.textAlign = QStringLiteral("center");
        e.style.marginTop = 6;
    });
    add(T::invoiceNumber, plain);
    add(T::invoiceDate, plain);
    add(T::customerName, plain);
    add(T::itemsTable, [](InvoiceTemplateElement &e) { e.style.marginTop = 6; });
    add(T::subtotal, plain);
    add(T::discount, plain);
    add(T::tax, plain);
    add(T::total, [](InvoiceTemplateElement &e) {
        e.style.fontWeight = QStringLiteral("bold");
        e.style.fontSize += 2;
    });
    add(T::paidAmount, plain);
    add(T::remainingAmount, plain);
    add(T::notes, plain);
    add(T::qrCode, [](InvoiceTemplateElement &e) {
        e.style.textAlign = QStringLiteral("center");
        e.style.marginTop = 8;
    });
    return out;
}

} // namespace korvo::printing
