#pragma once

#include "api_types.h"
#include "resource_catalog.h"

#include <cstdint>

namespace korvo::server {

class RecordStore;

// The generic record store behind the collections: paged lists with watermarks and
// tombstones, creates with server ids, merges, deletes that leave tombstones, actions and
// bulk creates. Every write moves the collection's change stamp.
class ResourceService {
public:
    ResourceService(RecordStore &store, const ResourceCatalog &catalog);

    static QString isoTime(const QDateTime &time);

    ApiResponse list(std::int64_t company, const ResourceSpec &spec, const QUrlQuery &query) const;
    ApiResponse show(std::int64_t company, const ResourceSpec &spec, const QString &id) const;
    ApiResponse create(
        std::int64_t company, const ResourceSpec &spec, const Json &body, const QDateTime &now);
    ApiResponse update(std::int64_t company, const ResourceSpec &spec, const QString &id, const Json &body,
        const QDateTime &now);
    ApiResponse remove(
        std::int64_t company, const ResourceSpec &spec, const QString &id, const QDateTime &now);
    ApiResponse act(std::int64_t company, const ActionSpec &action, const QString &id, const Json &body,
        const QDateTime &now);
    // Each item is created on its own; refused items are listed by their position.
    ApiResponse bulk(std::int64_t company, const ResourceSpec &spec, const Json &body, const QDateTime &now);
    Json changeStamps(std::int64_t company) const;

    const ResourceCatalog &catalog() const { return m_catalog; }

private:
    std::optional<ApiResponse> clashes(
        std::int64_t company, const ResourceSpec &spec, const Json &record, const QString &ownId) const;
    void save(std::int64_t company, const ResourceSpec &spec, const QString &id, const Json &record,
        const QDateTime &now, bool deleted);
    void moveBalance(std::int64_t company, const BalanceMove &move, const QDateTime &now);

    RecordStore &m_store;
    const ResourceCatalog &m_catalog;
};

} // namespace korvo::server
