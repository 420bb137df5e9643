#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace korvo::db {
class Connection;
} // namespace korvo::db

namespace korvo::sync {

// The create bodies of customers and suppliers, as their repositories send them; registered
// by the customer and supplier features. Without it no party is queued again.
class PartyCreatePayloads {
public:
    virtual ~PartyCreatePayloads() = default;
    // On the database's worker; none when the row is gone.
    virtual std::optional<nlohmann::ordered_json> customer(db::Connection &c, qint64 id) = 0;
    virtual std::optional<nlohmann::ordered_json> supplier(db::Connection &c, qint64 id) = 0;
};

} // namespace korvo::sync
