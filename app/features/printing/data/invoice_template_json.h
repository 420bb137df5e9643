#pragma once

#include "features/printing/data/invoice_template.h"

#include <nlohmann/json.hpp>

namespace korvo::printing::invoice_template_json {

// Templates arrive from storage, the server and pasted text: what is read is bounded. Sizes are
// clamped to what a page can hold, an element of an unknown kind is dropped, and a template
// holds at most this many elements.
inline constexpr int kMaxElements = 300;

nlohmann::ordered_json toJson(const InvoiceTemplate &value);
nlohmann::ordered_json toJson(const InvoiceTemplateElement &value);
nlohmann::ordered_json toJson(const InvoiceElementStyle &value);

// std::invalid_argument when `json` is not an object.
InvoiceTemplate templateFromJson(const nlohmann::ordered_json &json);
// None for an element of an unknown kind or one that is not an object.
std::optional<InvoiceTemplateElement> elementFromJson(const nlohmann::ordered_json &json);
InvoiceElementStyle styleFromJson(const nlohmann::ordered_json &json);

} // namespace korvo::printing::invoice_template_json
