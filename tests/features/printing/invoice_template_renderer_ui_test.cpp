#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_template_presets.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "support/artifacts.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_template_renderer_test {

using namespace korvo;
using namespace korvo::printing;
using T = InvoiceElementType;

InvoiceDocument renderSale(int items = 3)
{
    InvoiceDocument invoice;
    invoice.id = QStringLiteral("inv-77");
    invoice.invoiceNumber = QStringLiteral("S-1042");
    invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    invoice.customerId = 4;
    invoice.customerName = QStringLiteral("سالم بن علي");
    invoice.subtotal = 357;
    invoice.totalAmount = 357;
    invoice.paidAmount = 357;
    for (int i = 0; i < items; ++i) {
        InvoiceDocumentItem item;
        item.productName
            = i == 0 ? QStringLiteral("قهوة عربية") : QStringLiteral("Croissant au beurre %1").arg(i);
        item.quantity = i + 1;
        item.unitPrice = 17;
        item.totalPrice = 17 * (i + 1);
        item.unitName = QStringLiteral("pc");
        invoice.items.push_back(item);
    }
    return invoice;
}

InvoicePdfInputs renderInputs(bool rtl = false, bool barcode = false)
{
    InvoicePdfInputs in;
    in.decimals = 2;
    in.direction = rtl ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
    in.showInvoiceBarcode = barcode;
    in.qrPayload = QStringLiteral("AQVTYWxlbQ==");
    return in;
}

InvoiceTemplateElement renderElement(const char *id, T type)
{
    InvoiceTemplateElement e;
    e.id = QString::fromLatin1(id);
    e.type = type;
    return e;
}

InvoiceTemplate renderTemplateOf(
    std::vector<InvoiceTemplateElement> elements, PaperSize paper = PaperSize::mm58)
{
    InvoiceTemplate t;
    t.id = QStringLiteral("t");
    t.paperSize = paper;
    t.elements = std::move(elements);
    return t.renumbered();
}

double heightOf(const PrintView &view)
{
    return view.root->measure(view.width, view.context).height();
}

PrintView rendered(const InvoiceTemplate &t, const InvoiceDocument &invoice = renderSale(), bool rtl = false,
    bool barcode = false)
{
    return InvoiceTemplateRenderer().renderInvoice(invoice, t, renderInputs(rtl, barcode));
}

// Columns holding ink darker than `threshold` (0 to 255 in grey).
std::pair<int, int> inkSpan(const QImage &image, int threshold = 128, QRect within = {})
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = image.width();
    int right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return { left, right };
}

TEST(InvoiceTemplateRenderer, ThePageIsThePapersWidthAndOnlyAsTallAsItsContent)
{
    for (const auto &[paper, width] : std::vector<std::pair<PaperSize, double>> { { PaperSize::mm58, 384 },
             { PaperSize::mm80, 576 }, { PaperSize::a4, 800 }, { PaperSize::a5, 568 } }) {
        const PrintView hidden = rendered(renderTemplateOf({ [] {
            InvoiceTemplateElement e = renderElement("x", T::total);
            e.isVisible = false;
            return e;
        }() },
            paper));
        EXPECT_EQ(hidden.width, width);
        EXPECT_DOUBLE_EQ(heightOf(hidden), 8); // the page's own space above and below
    }
    const QImage blank = captureView(rendered(renderTemplateOf({})), 1);
    EXPECT_EQ(inkSpan(blank, 250).second, -1); // white all over
}

TEST(InvoiceTemplateRenderer, ElementsWithoutContentTakeNoSpaceMarginsIncluded)
{
    InvoiceTemplateElement spacer = renderElement("s", T::spacer);
    spacer.properties.insert(QStringLiteral("height"), 20);
    spacer.style.marginTop = 3;
    spacer.style.marginBottom = 5;
    EXPECT_DOUBLE_EQ(heightOf(rendered(renderTemplateOf({ spacer }))), 8 + 28);

    InvoiceTemplateElement table = renderElement("tbl", T::itemsTable);
    table.style.marginTop = 10;
    table.style.marginBottom = 10;
    InvoiceTemplateElement barcode = renderElement("bc", T::invoiceBarcode);
    barcode.style.marginTop = 10;
    const InvoiceTemplate t = renderTemplateOf({ table, barcode, renderElement("pb", T::pageBreak) });
    EXPECT_DOUBLE_EQ(heightOf(rendered(t, renderSale(0))), 8); // no items, barcode setting off
    const double withItems = heightOf(rendered(t, renderSale(2)));
    EXPECT_GT(withItems, 8 + 40); // its margins count twice: outside and inside the box
}

TEST(InvoiceTemplateRenderer, TheBarcodeSettingAppendsABarcodeOf70PercentOfThePage)
{
    const InvoiceTemplate hidden = renderTemplateOf({});
    const PrintView page = rendered(hidden, renderSale(), false, true);
    EXPECT_GT(heightOf(page), 8 + 8 + 42);
    const QImage image = captureView(page, 1);
    const auto [left, right] = inkSpan(image);
    EXPECT_GT(right - left + 1, 0.55 * 384); // quiet zones lie inside the 70 %
    EXPECT_LE(right - left + 1, 0.7 * 384 + 1);
    EXPECT_NEAR((left + right) / 2.0, 192, 4); // centred

    // A visible barcode element replaces the appended one.
    InvoiceTemplateElement own = renderElement("bc", T::invoiceBarcode);
    own.properties.insert(QStringLiteral("width"), 100.0);
    const QImage owned = captureView(rendered(renderTemplateOf({ own }), renderSale(), false, true), 1);
    const auto [ownLeft, ownRight] = inkSpan(owned);
    EXPECT_LE(ownRight - ownLeft + 1, 110);
}

TEST(InvoiceTemplateRenderer, AutoAlignmentFollowsTheReadingDirection)
{
    for (const auto &[align, rtl, rightSide] : std::vector<std::tuple<const char *, bool, bool>> {
             { "auto", false, false }, { "auto", true, true }, { "auto_end", false, true },
             { "auto_end", true, false }, { "left", true, false }, { "right", false, true } }) {
        InvoiceTemplateElement text = renderElement("c", T::customText);
        text.properties.insert(QStringLiteral("text"), QStringLiteral("Hi"));
        text.style.textAlign = QString::fromLatin1(align);
        const QImage image = captureView(rendered(renderTemplateOf({ text }), renderSale(), rtl), 1);
        const auto [left, right] = inkSpan(image);
        ASSERT_GE(right, 0);
        EXPECT_EQ((left + right) / 2 > 192, rightSide) << align << (rtl ? " rtl" : " ltr");
    }
}

TEST(InvoiceTemplateRenderer, ALogoWithoutAPictureShowsTheGreyPlaceholder)
{
    for (const char *path : { "", "assets/images/no_such_logo.png" }) {
        InvoiceTemplateElement logo = renderElement("logo", T::companyLogo);
        logo.properties.insert(QStringLiteral("imagePath"), QString::fromLatin1(path));
        const PrintView page = rendered(renderTemplateOf({ logo }));
        EXPECT_DOUBLE_EQ(heightOf(page), 8 + 100);
        const QImage image = captureView(page, 1);
        int grey = 0;
        for (int y = 4; y < 104; ++y) {
            for (int x = 2; x < 102; ++x) { // "auto": at the start of the line
                const QColor c = image.pixelColor(x, y);
                grey += c.red() == c.blue() && c.red() > 100 && c.red() < 220 ? 1 : 0;
            }
        }
        EXPECT_GT(grey, 2000) << path; // a grey building of about 80 by 80
        EXPECT_LT(inkSpan(image, 250).second, 102) << path;
    }
}

TEST(InvoiceTemplateRenderer, TheEditablePageFramesTheSelectionAndGivesEachElementItsRectangle)
{
    InvoiceTemplateElement a = renderElement("a", T::customText);
    a.properties.insert(QStringLiteral("text"), QStringLiteral("A"));
    InvoiceTemplateElement gone = renderElement("gone", T::customText); // no text: no box, no rectangle
    InvoiceTemplateElement b = renderElement("b", T::spacer);
    const InvoicePage page = InvoiceTemplateRenderer().renderEditable(
        renderSale(), renderTemplateOf({ a, gone, b }), renderInputs(), "b");
    ASSERT_EQ(page.hits.size(), 2u);
    EXPECT_EQ(page.hits[0].elementId, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(page.hits[0].rect.top(), 4);
    EXPECT_DOUBLE_EQ(page.hits[1].rect.top(), page.hits[0].rect.bottom());
    EXPECT_DOUBLE_EQ(page.hits[1].rect.height(), 8 + 2); // the spacer in its 1-unit frame
    EXPECT_DOUBLE_EQ(page.hits[0].rect.width(), 384 - 4);
    const QImage image = captureView(page.view, 1);
    const QPoint frame = page.hits[1].rect.topLeft().toPoint() + QPoint(20, 0);
    EXPECT_EQ(image.pixel(frame), 0xFF3D4FE0u);
    EXPECT_EQ(image.pixel(page.hits[0].rect.topLeft().toPoint() + QPoint(20, 0)), 0xFFFFFFFFu);
}

TEST(InvoiceTemplateRenderer, PresetsAsPrinted)
{
    const InvoiceTemplate detailed
        = invoiceTemplateFromPreset(invoiceTemplatePresets()[1], PaperSize::mm80, QStringLiteral("Detailed"));
    const InvoiceTemplate formal
        = invoiceTemplateFromPreset(invoiceTemplatePresets()[2], PaperSize::a5, QStringLiteral("Formal"));
    for (const bool rtl : { false, true }) {
        const QString side = rtl ? QStringLiteral("rtl") : QStringLiteral("ltr");
        const QImage receipt = captureView(rendered(detailed, renderSale(), rtl, true), 1);
        const QImage invoice = captureView(rendered(formal, renderSale(), rtl, false), 1);
        ASSERT_FALSE(receipt.isNull());
        ASSERT_FALSE(invoice.isNull());
        EXPECT_EQ(receipt.width(), 576);
        EXPECT_EQ(invoice.width(), 568);
        EXPECT_TRUE(
            test::saveArtifact(receipt, QStringLiteral("invoice_template_detailed_mm80_%1.png").arg(side)));
        EXPECT_TRUE(
            test::saveArtifact(invoice, QStringLiteral("invoice_template_formal_a5_%1.png").arg(side)));
    }
}

} // namespace invoice_template_renderer_test
} // namespace
