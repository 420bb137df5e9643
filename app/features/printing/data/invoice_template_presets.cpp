#include "features/printing/data/invoice_template_presets.h"

#include "core/localisation/translator.h"

namespace korvo::printing {

namespace {
namespace invoice_template_presets_cpp {

using T = InvoiceElementType;

// Font sizes scale with the paper.
struct Sizes {
    double body;
    double heading;
    double title;
};

Sizes sizesFor(PaperSize paper)
{
    switch (paper) {
    case PaperSize::mm58:
        return { 12, 14, 16 };
    case PaperSize::mm80:
        return { 14, 17, 20 };
    case PaperSize::a4:
        return { 15, 19, 24 };
    case PaperSize::a5:
        return { 13, 16, 18 };
    }
    return { 12, 14, 16 };
}

struct Options {
    double fontSize = 12;
    bool bold = false;
    const char *align = "auto";
    double below = 4;
    bool border = false;
    bool boxBorder = false;
    QVariantMap properties {};
};

InvoiceTemplateElement el(T type, const Options &options)
{
    InvoiceTemplateElement element;
    element.id = InvoiceTemplateElement::newId(type);
    element.type = type;
    element.properties = options.properties;
    element.style.fontSize = options.fontSize;
    element.style.fontWeight = options.bold ? QStringLiteral("bold") : QStringLiteral("normal");
    element.style.textAlign = QString::fromLatin1(options.align);
    element.style.marginBottom = options.below;
    element.style.showBorder = options.border;
    element.style.showBoxBorder = options.boxBorder;
    return element;
}

// Builders fill the fields one by one: an aggregate with missing fields fails the build.
Options opt(double fontSize, double below = 4, const char *align = "auto", bool bold = false)
{
    Options o;
    o.fontSize = fontSize;
    o.below = below;
    o.align = align;
    o.bold = bold;
    return o;
}

Options bordered(Options o)
{
    o.border = true;
    return o;
}

Options boxed(Options o)
{
    o.boxBorder = true;
    return o;
}

Options with(Options o, QVariantMap properties)
{
    o.properties = std::move(properties);
    return o;
}

QVariantMap logo(int side)
{
    return { { QStringLiteral("imagePath"), QString() }, { QStringLiteral("width"), double(side) },
        { QStringLiteral("height"), double(side) } };
}

QVariantMap columns(std::initializer_list<const char *> names)
{
    QVariantList list;
    for (const char *name : names) {
        list.append(QString::fromLatin1(name));
    }
    return { { QStringLiteral("columns"), list } };
}

// The thank-you line is stored as translated now; a later change of language leaves it.
QVariantMap thanks()
{
    return { { QStringLiteral("text"), l10n::text(u"thank_you_message") } };
}

std::vector<InvoiceTemplateElement> receipt(PaperSize paper)
{
    const Sizes s = sizesFor(paper);
    return {
        el(T::companyName, opt(s.title, 6, "center", true)),
        el(T::invoiceTitle, opt(s.heading, 8, "center", true)),
        el(T::horizontalLine, opt(12, 8)),
        el(T::invoiceNumber, opt(s.body)),
        el(T::invoiceDate, opt(s.body)),
        el(T::customerName, opt(s.body, 8)),
        el(T::horizontalLine, opt(12, 6)),
        el(T::itemsTable, opt(s.body, 8)),
        el(T::horizontalLine, opt(12, 6)),
        el(T::total, bordered(opt(s.heading, 10, "center", true))),
        el(T::customText, with(opt(s.body, 0, "center"), thanks())),
    };
}

std::vector<InvoiceTemplateElement> detailed(PaperSize paper)
{
    const Sizes s = sizesFor(paper);
    return {
        el(T::companyLogo, with(opt(12, 6, "center"), logo(96))),
        el(T::companyName, opt(s.title, 2, "center", true)),
        el(T::companyPhone, opt(s.body, 2, "center")),
        el(T::companyAddress, opt(s.body, 6, "center")),
        el(T::invoiceTitle, opt(s.heading, 8, "center", true)),
        el(T::horizontalLine, opt(12, 8)),
        el(T::invoiceNumber, opt(s.body)),
        el(T::invoiceDate, opt(s.body)),
        el(T::customerName, opt(s.body)),
        el(T::customerPhone, opt(s.body, 8)),
        el(T::horizontalLine, opt(12, 6)),
        el(T::itemsTable, with(opt(s.body, 6), columns({ "name", "quantity", "unit", "price", "total" }))),
        el(T::itemsCount, opt(s.body, 6)),
        el(T::horizontalLine, opt(12, 6)),
        el(T::subtotal, opt(s.body)),
        el(T::discount, opt(s.body)),
        el(T::loyaltyPointsRedeemed, opt(s.body)),
        el(T::tax, opt(s.body, 6)),
        el(T::total, bordered(opt(s.heading, 8, "center", true))),
        el(T::paidAmount, opt(s.body)),
        el(T::remainingAmount, opt(s.body)),
        el(T::previousBalance, opt(s.body)),
        el(T::customerBalance, opt(s.body, 8)),
        el(T::loyaltyPointsEarned, opt(s.body)),
        el(T::loyaltyBalance, opt(s.body, 8)),
        el(T::notes, opt(s.body, 8)),
        el(T::invoiceBarcode, opt(12, 4, "center")),
        el(T::customText, with(opt(s.body, 0, "center"), thanks())),
    };
}

std::vector<InvoiceTemplateElement> formal(PaperSize paper)
{
    const Sizes s = sizesFor(paper);
    return {
        el(T::companyLogo, with(opt(12, 8, "center"), logo(120))),
        el(T::companyName, opt(s.title, 2, "center", true)),
        el(T::companyAddress, opt(s.body, 2, "center")),
        el(T::companyPhone, opt(s.body, 2, "center")),
        el(T::companyEmail, opt(s.body, 10, "center")),
        el(T::invoiceTitle, opt(s.title, 10, "center", true)),
        el(T::horizontalLine, opt(12, 10)),
        el(T::invoiceNumber, opt(s.body)),
        el(T::invoiceDate, opt(s.body)),
        el(T::invoiceDueDate, opt(s.body, 8)),
        el(T::customerName, opt(s.heading, 2, "auto", true)),
        el(T::customerPhone, opt(s.body)),
        el(T::customerAddress, opt(s.body, 12)),
        el(T::itemsTable,
            with(boxed(opt(s.body, 12)),
                columns({ "name", "quantity", "unit", "price", "discount", "total" }))),
        el(T::subtotal, opt(s.body, 4, "auto_end")),
        el(T::discount, opt(s.body, 4, "auto_end")),
        el(T::tax, opt(s.body, 6, "auto_end")),
        el(T::total, bordered(opt(s.heading, 12, "auto_end", true))),
        el(T::paidAmount, opt(s.body, 4, "auto_end")),
        el(T::remainingAmount, opt(s.body, 14, "auto_end")),
        el(T::terms, opt(s.body, 14)),
        el(T::qrCode, opt(12, 12, "center")),
        el(T::signature, opt(s.body, 0)),
    };
}

std::vector<InvoiceTemplateElement> quotation(PaperSize paper)
{
    const Sizes s = sizesFor(paper);
    return {
        el(T::companyName, opt(s.title, 2, "center", true)),
        el(T::companyPhone, opt(s.body, 10, "center")),
        el(T::invoiceTitle, opt(s.title, 10, "center", true)),
        el(T::horizontalLine, opt(12, 10)),
        el(T::invoiceNumber, opt(s.body)),
        el(T::invoiceDate, opt(s.body)),
        el(T::invoiceDueDate, opt(s.body, 8)),
        el(T::customerName, opt(s.heading, 12, "auto", true)),
        el(T::itemsTable, boxed(opt(s.body, 12))),
        el(T::subtotal, opt(s.body, 4, "auto_end")),
        el(T::discount, opt(s.body, 4, "auto_end")),
        el(T::tax, opt(s.body, 6, "auto_end")),
        el(T::total, bordered(opt(s.heading, 14, "auto_end", true))),
        el(T::terms, opt(s.body, 14)),
        el(T::signature, opt(s.body, 0)),
    };
}

} // namespace invoice_template_presets_cpp
} // namespace

using namespace invoice_template_presets_cpp;

const std::array<InvoiceTemplatePreset, 4> &invoiceTemplatePresets()
{
    static const std::array<InvoiceTemplatePreset, 4> presets { {
        { u"invoice_preset_receipt", u"invoice_preset_receipt_desc", receipt },
        { u"invoice_preset_detailed", u"invoice_preset_detailed_desc", detailed },
        { u"invoice_preset_formal", u"invoice_preset_formal_desc", formal },
        { u"invoice_preset_quotation", u"invoice_preset_quotation_desc", quotation },
    } };
    return presets;
}

InvoiceTemplate invoiceTemplateFromPreset(
    const InvoiceTemplatePreset &preset, PaperSize paper, const QString &name)
{
    InvoiceTemplate out;
    out.id = InvoiceTemplate::newId();
    out.name = name;
    out.elements = preset.buildElements(paper);
    out.paperSize = paper;
    return out.renumbered();
}

} // namespace korvo::printing
