#include "features/printing/data/invoice_template_edit_aids.h"

namespace korvo::printing {

namespace {
namespace invoice_template_edit_aids_cpp {

using T = InvoiceElementType;

std::optional<QString> elementTag(const InvoiceTemplateElement &after, const InvoiceTemplateElement &before)
{
    const QString &id = after.id;
    if (after.isVisible != before.isVisible) {
        return QStringLiteral("visible:") + id;
    }
    const InvoiceElementStyle &a = after.style;
    const InvoiceElementStyle &b = before.style;
    if (a.fontSize != b.fontSize) {
        return QStringLiteral("font:") + id;
    }
    if (a.textAlign != b.textAlign) {
        return QStringLiteral("align:") + id;
    }
    if (a.fontWeight != b.fontWeight) {
        return QStringLiteral("weight:") + id;
    }
    if (a.color != b.color) {
        return QStringLiteral("color:") + id;
    }
    if (a != b) {
        return QStringLiteral("style:") + id;
    }
    const QString text = QStringLiteral("text");
    if (after.properties.value(text) != before.properties.value(text)
        || after.properties.contains(text) != before.properties.contains(text)) {
        return QStringLiteral("text:") + id;
    }
    if (after.properties.size() != before.properties.size()) {
        return QStringLiteral("props:") + id;
    }
    for (auto it = after.properties.constBegin(); it != after.properties.constEnd(); ++it) {
        const auto other = before.properties.constFind(it.key());
        if (other == before.properties.constEnd() || *other != it.value()) {
            return it.key() + QLatin1Char(':') + id;
        }
    }
    if (after.orderIndex != before.orderIndex) {
        return QStringLiteral("order");
    }
    return std::nullopt;
}

// An element a fix adds: plain black text, 6 below, no frame.
InvoiceTemplateElement plainElement(T type, double fontSize, const char *align = "auto")
{
    InvoiceTemplateElement element;
    element.type = type;
    element.style.fontSize = fontSize;
    element.style.fontWeight = type == T::total ? QStringLiteral("bold") : QStringLiteral("normal");
    element.style.textAlign = QString::fromLatin1(align);
    element.style.marginBottom = 6;
    return element;
}

// A fix for one element, applied to whatever template is current then.
std::function<InvoiceTemplate(const InvoiceTemplate &)> onElement(
    QString id, std::function<InvoiceTemplateElement(InvoiceTemplateElement)> change)
{
    return [id = std::move(id), change = std::move(change)](const InvoiceTemplate &current) {
        const std::optional<InvoiceTemplateElement> element = current.elementById(id);
        return element ? current.withElement(change(*element)) : current;
    };
}

} // namespace invoice_template_edit_aids_cpp
} // namespace

using namespace invoice_template_edit_aids_cpp;

QString invoiceTemplateEditTag(const InvoiceTemplate &before, const InvoiceTemplate &after)
{
    if (before.name != after.name) {
        return QStringLiteral("name");
    }
    if (before.description != after.description) {
        return QStringLiteral("description");
    }
    if (before.paperSize != after.paperSize) {
        return QStringLiteral("paper");
    }
    if (before.settings != after.settings) {
        return QStringLiteral("padding");
    }
    if (before.elements.size() != after.elements.size()) {
        return QStringLiteral("elements:") + QString::number(after.elements.size());
    }
    for (const InvoiceTemplateElement &element : after.elements) {
        const std::optional<InvoiceTemplateElement> earlier = before.elementById(element.id);
        if (!earlier) {
            return QStringLiteral("elements:") + element.id;
        }
        if (std::optional<QString> tag = elementTag(element, *earlier)) {
            return *tag;
        }
    }
    return QStringLiteral("order");
}

std::vector<InvoiceWarning> invoiceTemplateWarnings(const InvoiceTemplate &value)
{
    const std::vector<InvoiceTemplateElement> visible = value.visibleElements();
    if (visible.empty()) {
        return { InvoiceWarning { QStringLiteral("invoice_warning_empty"),
            QStringLiteral("invoice_warning_empty_fix"),
            [](const InvoiceTemplate &current) {
                return current.withAdded(plainElement(T::invoiceTitle, 16, "center"))
                    .withAdded(plainElement(T::itemsTable, 12))
                    .withAdded(plainElement(T::total, 14, "center"));
            },
            std::nullopt } };
    }
    const auto shows = [&](T type) {
        return std::any_of(visible.begin(), visible.end(),
            [type](const InvoiceTemplateElement &e) { return e.type == type; });
    };
    std::vector<InvoiceWarning> out;
    if (!shows(T::itemsTable)) {
        out.push_back({ QStringLiteral("invoice_warning_no_items"),
            QStringLiteral("invoice_warning_no_items_fix"),
            [](const InvoiceTemplate &current) { return current.withAdded(plainElement(T::itemsTable, 12)); },
            std::nullopt });
    }
    if (!shows(T::total)) {
        out.push_back(
            { QStringLiteral("invoice_warning_no_total"), QStringLiteral("invoice_warning_no_total_fix"),
                [](const InvoiceTemplate &current) {
                    return current.withAdded(plainElement(T::total, 14, "center"));
                },
                std::nullopt });
    }
    for (const InvoiceTemplateElement &element : visible) {
        if (element.style.fontSize < 8) {
            out.push_back({ QStringLiteral("invoice_warning_tiny_font"),
                QStringLiteral("invoice_warning_tiny_font_fix"),
                onElement(element.id,
                    [](InvoiceTemplateElement e) {
                        e.style.fontSize = 8;
                        return e;
                    }),
                element.id });
        }
    }
    if (value.paperSize == PaperSize::mm58) {
        for (const InvoiceTemplateElement &element : visible) {
            if (element.type == T::itemsTable && invoiceTableColumnsOf(element).size() > 4) {
                out.push_back({ QStringLiteral("invoice_warning_wide_table"),
                    QStringLiteral("invoice_warning_wide_table_fix"),
                    onElement(element.id,
                        [](const InvoiceTemplateElement &e) {
                            return e.withProperty(QStringLiteral("columns"),
                                QVariantList { QStringLiteral("name"), QStringLiteral("quantity"),
                                    QStringLiteral("price"), QStringLiteral("total") });
                        }),
                    element.id });
            }
        }
    }
    for (const InvoiceTemplateElement &element : visible) {
        if (element.type != T::companyLogo) {
            continue;
        }
        const QVariant path = element.properties.value(QStringLiteral("imagePath"));
        if (path.isNull() || path.toString().isEmpty()) {
            out.push_back({ QStringLiteral("invoice_warning_logo_missing"),
                QStringLiteral("invoice_warning_logo_missing_fix"),
                onElement(element.id,
                    [](InvoiceTemplateElement e) {
                        e.isVisible = false;
                        return e;
                    }),
                element.id });
        }
    }
    return out;
}

} // namespace korvo::printing
