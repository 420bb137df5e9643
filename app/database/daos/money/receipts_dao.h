#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `receipts`. Vault balances and server requests are the callers' work, in
// their own transactions.
class ReceiptsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<Receipt> getAll() const;
    std::optional<Receipt> getById(qint64 id) const;
    // The rows of one payment spread over several invoices, in the order they were saved.
    std::vector<Receipt> getByGroupId(const QString &groupId) const;
    // Whether a party ("customer" or "supplier") has any receipt.
    bool existsForSource(const QString &sourceType, qint64 sourceId) const;
    // Stamps the signed-in user when the change set leaves `user_id` absent (a given null
    // stays null).
    qint64 insert(const ReceiptsCompanion &receipt) const;
    bool updateEntry(const Receipt &receipt) const;
    int deleteEntry(const Receipt &receipt) const;
};

} // namespace korvo::db
