#include "features/receipts/presentation/helpers/receipt_printout.h"

#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "database/local_id_range.h"
#include "features/printing/data/invoice_render_style.h"

#include <QLocale>

namespace korvo::receipts {

namespace {

doc::TextStyle receiptPrintStyle(double size, int weight, QColor color = QColor(Qt::black))
{
    doc::TextStyle style;
    style.size = size;
    style.bold = weight >= 600;
    style.color = color;
    return style;
}

doc::ElementPtr receiptPrintCenter(const QString &text, int weight, double size)
{
    doc::TextOptions options;
    options.align = doc::Align::centre;
    return printing::invoice_render_style::placed(
        doc::text(text, receiptPrintStyle(size, weight), options), doc::Align::centre);
}

// Label at the start, value at the end taking the rest and wrapping.
doc::ElementPtr receiptPrintRow(const QString &label, const QString &value, double valueSize = 12)
{
    doc::TextOptions end;
    end.align = doc::Align::end;
    // The flexible gap pushes the value to the end edge, whichever way the text runs.
    return doc::row({ { doc::text(label, receiptPrintStyle(12, 500)) }, { doc::gap(1e6, 0), true },
                        { doc::text(value, receiptPrintStyle(valueSize, 600), end) } },
        8);
}

doc::ElementPtr receiptPrintLine(QColor color = QColor(Qt::black))
{
    doc::BoxStyle style;
    style.background = color;
    return doc::box(doc::gap(0, 1), style, true);
}

QString receiptPrintLabel(const char16_t *key)
{
    return l10n::text(key) + u':';
}

} // namespace

QString receiptPrintDate(const QDateTime &moment)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(moment, QStringLiteral("dd/MM/yyyy - hh:mm AP"));
}

QString receiptPrintAmount(const db::Receipt &receipt)
{
    QString amount = number_text::fixed(receipt.amount.value_or(0), 2);
    if (receipt.currency && !receipt.currency->trimmed().isEmpty()) {
        amount += u' ' + receipt.currency->trimmed();
    }
    return amount;
}

printing::PrintView buildReceiptPrintView(const ReceiptPrintout &printout)
{
    const db::Receipt &receipt = printout.receipt;
    std::vector<doc::ElementPtr> lines;
    auto gap = [&lines](double height) { lines.push_back(doc::gap(0, height)); };

    if (!printout.logo.isNull()) {
        lines.push_back(printing::invoice_render_style::placed(
            printing::invoice_render_style::picture(printout.logo, QSizeF(80, 80)), doc::Align::centre));
        gap(8);
    }
    const QString title = printout.companyName && !printout.companyName->trimmed().isEmpty()
        ? *printout.companyName
        : l10n::text(u"korvo_pos_system");
    lines.push_back(receiptPrintCenter(title, 700, 18));
    gap(8);
    lines.push_back(receiptPrintCenter(printout.kindName, 600, 16));
    gap(16);
    lines.push_back(receiptPrintLine());
    gap(12);
    lines.push_back(
        receiptPrintRow(receiptPrintLabel(u"receipt_number"), db::LocalIdRange::shown(receipt.id)));
    gap(8);
    lines.push_back(receiptPrintRow(receiptPrintLabel(u"receipt_type"), printout.kindName));
    gap(8);
    lines.push_back(receiptPrintRow(l10n::text(u"paid_amount_label"), receiptPrintAmount(receipt), 14));
    if (printout.group.isSplit()) {
        gap(8);
        lines.push_back(receiptPrintRow(
            receiptPrintLabel(u"total_payment"), number_text::fixed(printout.group.totalAmount(), 2), 14));
        gap(6);
        lines.push_back(receiptPrintCenter(l10n::text(QStringLiteral("distributed_over_invoices"),
                                               { QString::number(printout.group.invoiceCount()) }),
            400, 10));
    }
    if (receipt.sourceId && printout.balanceText) {
        gap(8);
        lines.push_back(receiptPrintRow(receipt.sourceType == QStringLiteral("customer")
                ? l10n::text(u"customer_balance")
                : l10n::text(u"supplier_balance"),
            *printout.balanceText));
    }
    gap(8);
    lines.push_back(receiptPrintRow(
        receiptPrintLabel(u"date"), receiptPrintDate(receipt.receiptDate.value_or(printout.printedAt)), 10));
    gap(8);
    lines.push_back(
        receiptPrintRow(receipt.sourceType == QStringLiteral("customer") ? receiptPrintLabel(u"customer")
                                                                         : receiptPrintLabel(u"supplier"),
            printout.partyName));
    gap(8);
    lines.push_back(receiptPrintRow(receiptPrintLabel(u"payment_method"), printout.paymentMethodName));
    if (receipt.note && !receipt.note->isEmpty()) {
        gap(12);
        lines.push_back(receiptPrintLine(QColor(0, 0, 0, 138)));
        gap(8);
        lines.push_back(receiptPrintRow(receiptPrintLabel(u"notes"), *receipt.note));
    }
    gap(16);
    lines.push_back(receiptPrintLine());
    gap(12);
    lines.push_back(receiptPrintCenter(
        l10n::text(u"printed_on") + QStringLiteral(": ") + receiptPrintDate(printout.printedAt), 400, 10));
    gap(8);
    lines.push_back(receiptPrintCenter(l10n::text(u"thank_you"), 500, 12));
    gap(8);

    doc::BoxStyle white;
    white.background = QColor(Qt::white);
    printing::PrintView view;
    view.root = doc::box(doc::padding(doc::column(std::move(lines)), QMarginsF(2, 4, 2, 4)), white, true);
    view.width = printout.width;
    view.context.direction = printout.rightToLeft ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
    return view;
}

} // namespace korvo::receipts
