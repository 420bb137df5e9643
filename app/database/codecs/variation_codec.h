#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo {

// One variation attribute of a product ("Size": S, M, L).
struct VariationAttribute {
    QString name;
    QStringList values;

    bool operator==(const VariationAttribute &) const = default;
};

// The stored form of `products.variation_attributes`: a compact JSON array of
// {"name": ..., "values": [...]} objects.
class VariationCodec {
public:
    // Canonical form: names and values trimmed, empty and repeated ones dropped, attributes
    // without values dropped; nothing left gives NULL.
    static std::optional<QString> encodeSchema(const std::vector<VariationAttribute> &attributes);
    // Accepts any text: what cannot be read yields no attributes; repeated names are kept.
    static std::vector<VariationAttribute> decodeSchema(const std::optional<QString> &text);
};

} // namespace korvo
