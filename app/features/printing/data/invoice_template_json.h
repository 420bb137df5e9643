#pragma once

#include "features/printing/data/invoice_template.h"

#include <nlohmann/json.hpp>

namespace korvo::printing::invoice_template_json {

// Templates arrive from storage, the server and pasted text: what is read is bounded. Sizes are
// clamped to what a page can hold and a template holds at most this many elements.
inline constexpr int kMaxElements = 300;

// Every key, always, in a fixed order; numbers as reals, the order index as an integer.
nlohmann::ordered_json toJson(const InvoiceTemplate &value);
nlohmann::ordered_json toJson(const InvoiceTemplateElement &value);
nlohmann::ordered_json toJson(const InvoiceElementStyle &value);
nlohmann::ordered_json toJson(const InvoiceTemplateSettings &value);

// Strict about kinds, lenient about missing keys: a value of the wrong kind anywhere throws
// std::invalid_argument; an element of an unknown type is dropped. Elements that share an id
// get fresh ids after the first.
InvoiceTemplate templateFromJson(const nlohmann::ordered_json &json);
// None for an element of an unknown type; throws like templateFromJson.
std::optional<InvoiceTemplateElement> elementFromJson(const nlohmann::ordered_json &json);
InvoiceElementStyle styleFromJson(const nlohmann::ordered_json &json);
InvoiceTemplateSettings settingsFromJson(const nlohmann::ordered_json &json);

} // namespace korvo::printing::invoice_template_json
