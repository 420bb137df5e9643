#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace korvo {

// Which screen the customer display shows; the wire text is the value's name.
enum class CustomerDisplayPhase { idle, cart, paid };

namespace customer_display_phase {
QString name(CustomerDisplayPhase phase);
// Any other text reads as idle.
CustomerDisplayPhase fromName(const QString &text);
} // namespace customer_display_phase

// One cart line as the customer sees it; every text is already formatted by the till.
struct CustomerDisplayLine {
    QString name;
    QString quantity;
    QString total;
    // Add-ons, then the line note.
    QStringList extras;

    bool operator==(const CustomerDisplayLine &other) const;
    size_t hash() const;
    nlohmann::ordered_json toJson() const;
    // Throws std::invalid_argument for a value of the wrong type.
    static CustomerDisplayLine fromJson(const nlohmann::ordered_json &json);
};

// Everything one screen of the display needs, pre-rendered in the cashier's language.
struct CustomerDisplaySnapshot {
    CustomerDisplayPhase phase = CustomerDisplayPhase::idle;
    QString storeName;
    bool rtl = true;
    // Caption key to caption, in the order written.
    std::vector<std::pair<QString, QString>> labels;
    std::vector<CustomerDisplayLine> lines;
    QString itemCount;
    std::optional<QString> subtotal;
    std::optional<QString> discount;
    std::optional<QString> total;
    std::optional<QString> paid;
    std::optional<QString> change;
    std::optional<QString> loyalty;

    // "" for a caption the snapshot does not carry.
    QString label(const QString &key) const;
    bool operator==(const CustomerDisplaySnapshot &) const = default;
    nlohmann::ordered_json toJson() const;
    // Missing and null keys take their defaults; a present value of the wrong type throws
    // std::invalid_argument.
    static CustomerDisplaySnapshot fromJson(const nlohmann::ordered_json &json);
};

// The one message of the link: {"type": "snapshot", "v": 1, "data": {...}}.
namespace customer_display_message {
QString encode(const CustomerDisplaySnapshot &snapshot);
// None for anything but a readable snapshot message of format 1.
std::optional<CustomerDisplaySnapshot> decode(const QString &text);
} // namespace customer_display_message

} // namespace korvo
