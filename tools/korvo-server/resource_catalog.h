#pragma once

#include "api_types.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvo::server {

// A balance kept on another record that a new record moves (a receipt moves its party's).
struct BalanceMove {
    QString resource;
    QString id;
    std::string field;
    double delta = 0;
};

// One REST collection of the generic record store ("/customers" and its "/customers/{id}").
struct ResourceSpec {
    QString path; // first path segment, e.g. "price-levels"
    QString pullKey; // the name the change feed uses, e.g. "price_levels"
    QStringList unique; // fields that no two live records share (texts trimmed, other values as JSON)
    QStringList hidden; // fields never stored, echoed or filtered by (a user's "password")
    QString bulkKey; // list key of POST "/<path>/bulk", empty when there is none
    QString numberField; // a document number the server gives when the client sent none
    QString numberPrefix;
    Json defaults = Json::object(); // fields a create gets when the body has none
    // Balances a create moves, in the same write; a missing or deleted target is passed over.
    std::function<std::vector<BalanceMove>(const Json &record)> movesOnCreate;
    // Records of other collections a create writes with it (the cheque a receipt brought), as
    // (collection path, body) pairs.
    std::function<std::vector<std::pair<QString, Json>>(const Json &record)> createsOnCreate;
};

// POST (or PATCH) "/<resource>/{id}/<action>": a status change and/or an effect on the record.
struct ActionSpec {
    QString resource;
    QString action;
    QByteArray method = "POST";
    QStringList from; // statuses the action applies to; empty means any
    QString to; // the status afterwards; empty leaves it
    bool mergeBody = false;
    // Changes the record from the body; gives a refusal when the body does not allow it.
    std::function<std::optional<ApiResponse>(Json &record, const Json &body)> effect;
    // A record of another collection written with the action (a vault adjustment's own row);
    // none when the body gives none.
    QString alsoCreates;
    std::function<std::optional<Json>(const Json &record, const Json &body)> createdBody;
};

class ResourceCatalog {
public:
    // The collections and actions the push queue and the pulls use.
    static ResourceCatalog standard();

    void addResource(ResourceSpec spec);
    void addAction(ActionSpec spec);
    const std::vector<ResourceSpec> &resources() const { return m_resources; }
    const std::vector<ActionSpec> &actions() const { return m_actions; }
    const ResourceSpec *resource(const QString &path) const;

private:
    std::vector<ResourceSpec> m_resources;
    std::vector<ActionSpec> m_actions;
};

} // namespace korvo::server
