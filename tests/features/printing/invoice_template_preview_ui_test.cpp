#include "features/printing/data/invoice_document.h"
#include "features/printing/presentation/widgets/invoice_template_preview.h"
#include "support/artifacts.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace invoice_template_preview_ui_test {

using namespace korvo;
using namespace korvo::printing;

TEST(InvoiceTemplatePreview, APressBesideAShortTextSelectsItsElement)
{
    InvoiceTemplate t;
    t.paperSize = PaperSize::mm58;
    for (const char *id : { "title", "thanks" }) {
        InvoiceTemplateElement e;
        e.id = QString::fromLatin1(id);
        e.type = InvoiceElementType::customText;
        e.properties.insert(QStringLiteral("text"), QStringLiteral("Hi"));
        e.style.fontSize = 20;
        e.style.textAlign = QStringLiteral("center");
        t.elements.push_back(e);
    }
    t = t.renumbered();
    InvoicePdfInputs inputs;
    InvoiceDocument invoice;
    InvoiceTemplatePreview preview;
    preview.resize(384 * 2, 200); // at twice the page's size
    preview.setPage(InvoiceTemplateRenderer().renderEditable(invoice, t, inputs, QStringLiteral("title")));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy tapped(&preview, &InvoiceTemplatePreview::elementTapped);

    const QRectF second = preview.page().hits.at(1).rect;
    // Far left of the centred "Hi": empty paper, still the element's.
    QTest::mouseClick(&preview, Qt::LeftButton, {},
        QPoint(static_cast<int>((second.left() + 6) * 2), static_cast<int>(second.center().y() * 2)));
    ASSERT_EQ(tapped.count(), 1);
    EXPECT_EQ(tapped.at(0).at(0).toString(), QStringLiteral("thanks"));
    // Below every element: nothing is selected.
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(20, static_cast<int>(second.bottom() * 2) + 4));
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_TRUE(test::saveArtifact(preview.grab().toImage(), QStringLiteral("invoice_template_preview.png")));
}

} // namespace invoice_template_preview_ui_test
} // namespace
