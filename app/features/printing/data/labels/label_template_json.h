#pragma once

#include "features/printing/data/labels/label_template.h"

#include <nlohmann/json.hpp>

namespace korvo::printing::label_template_json {

// Sizes read from stored or pasted text are kept within what a label roll can be, so the
// layout's dot arithmetic stays in range.
inline constexpr int kMaxSizeMm = 1000;

nlohmann::ordered_json toJson(const LabelTemplate &value);
nlohmann::ordered_json toJson(const LabelFieldSpec &value);
nlohmann::ordered_json toJson(const LabelMargins &value);

// std::invalid_argument when a key holds a value of the wrong type or "id" is not a text.
// Out-of-range numbers are clamped; unknown names fall back.
LabelTemplate templateFromJson(const nlohmann::ordered_json &json);
// None when the kind is absent or unknown; std::invalid_argument on a wrong type.
std::optional<LabelFieldSpec> fieldFromJson(const nlohmann::ordered_json &json);
// Any value: non-objects give all zeros.
LabelMargins marginsFromJson(const nlohmann::ordered_json &json);
// The decodable entries, first of an id wins, then the default entry of every kind not seen.
std::vector<LabelFieldSpec> normalizeLabelFields(const nlohmann::ordered_json &json);

} // namespace korvo::printing::label_template_json
