#include "features/printing/data/invoice_table_cells.h"

#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_render_style.h"

#include <algorithm>

namespace korvo::printing::invoice_table_cells {

QString money(double amount, int decimals)
{
    return invoice_render_style::invoiceAmount(decimals, amount);
}

QString quantity(double value)
{
    QString text = number_text::fixed(value, 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

QString invoiceItemNameWithExtras(const InvoiceDocumentItem &item)
{
    QString text = item.displayName();
    for (const CartAddon &addon : item.addons) {
        text += QStringLiteral("\n  + ") + addon.name;
        if (addon.quantity != 1) {
            text += QStringLiteral(" ×") + quantity(addon.quantity);
        }
    }
    if (item.notes && !item.notes->trimmed().isEmpty()) {
        text += QStringLiteral("\n  ") + l10n::text(u"note") + QStringLiteral(": ") + item.notes->trimmed();
    }
    return text;
}

QString invoiceTableHeader(InvoiceTableColumn column)
{
    switch (column) {
    case InvoiceTableColumn::image:
        return l10n::text(u"invoice_column_image");
    case InvoiceTableColumn::name:
        return l10n::text(u"product");
    case InvoiceTableColumn::barcode:
        return l10n::text(u"barcode");
    case InvoiceTableColumn::sku:
        return l10n::text(u"sku");
    case InvoiceTableColumn::quantity:
        return l10n::text(u"quantity");
    case InvoiceTableColumn::unit:
        return l10n::text(u"unit");
    case InvoiceTableColumn::price:
        return l10n::text(u"price");
    case InvoiceTableColumn::discount:
        return l10n::text(u"discount");
    case InvoiceTableColumn::total:
        return l10n::text(u"total");
    }
    return {};
}

QString invoiceTableValue(InvoiceTableColumn column, const InvoiceDocumentItem &item, int decimals)
{
    switch (column) {
    case InvoiceTableColumn::image:
        return {};
    case InvoiceTableColumn::name:
        return invoiceItemNameWithExtras(item);
    case InvoiceTableColumn::barcode:
        return item.barcode.value_or(QString());
    case InvoiceTableColumn::sku:
        return item.productCode.value_or(QString());
    case InvoiceTableColumn::quantity:
        return quantity(item.quantity);
    case InvoiceTableColumn::unit:
        return item.unitName;
    case InvoiceTableColumn::price:
        return money(item.unitPrice, decimals);
    case InvoiceTableColumn::discount:
        return money(std::max(0.0, (item.unitPrice + item.addonsUnitTotal) * item.quantity - item.totalPrice),
            decimals);
    case InvoiceTableColumn::total:
        return money(item.totalPrice, decimals);
    }
    return {};
}

} // namespace korvo::printing::invoice_table_cells
