#pragma once

#include "database/codecs/wire_texts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace korvo {

// The three invoice write families. Each has a family code ("invoices.edit") and one code per
// invoice type: the family code, "_" and the type's text ("invoices.edit_purchase"). Holding the
// family code grants every one of its type codes.
enum class InvoiceWrite : std::uint8_t { edit, delete_, cancel };

namespace invoice_write {

inline constexpr std::array kFamilies { InvoiceWrite::edit, InvoiceWrite::delete_, InvoiceWrite::cancel };

// "edit", "delete", "cancel".
QString name(InvoiceWrite family);
// "InvoiceWrite.edit".
QString toString(InvoiceWrite family);
// "invoices.edit".
QString familyCode(InvoiceWrite family);
// The family's code for one invoice type.
QString of(InvoiceWrite family, db::InvoiceType type);
// The family's five type codes, in the order sale, return_sale, purchase, return_purchase, offer.
QStringList typeCodes(InvoiceWrite family);

// The family code whose type codes include `code`; none for any other code.
std::optional<QString> everyTypeCodeOf(const QString &code);

// What a role stores from the codes ticked in the role editor: the ticked codes without the
// family codes, plus each family code whose five type codes are all ticked (edit, delete,
// cancel), in order of first insertion.
QStringList roleCodes(const QStringList &ticked);
// What the role editor ticks for a role's stored codes: the stored codes plus every type code
// of each stored family code.
QStringList expandForEditor(const QStringList &stored);

} // namespace invoice_write
} // namespace korvo
