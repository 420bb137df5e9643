#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_parties.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `customers`. Server requests are queued by the callers.
class CustomersDao : public Dao {
public:
    using Dao::Dao;

    // Rows in one page of the customer picker.
    static constexpr int kPageSize = 30;

    std::vector<Customer> getAll() const;
    std::shared_ptr<QObject> watchAllCustomers(
        QObject *context, std::function<void(std::vector<Customer>)> onResult) const;
    std::optional<Customer> getCustomerById(qint64 id) const;
    // Customers whose card code, upper-cased, is one of `codes` (callers pass trimmed upper case).
    std::vector<Customer> getByBarcodes(const QStringList &codes) const;
    // Active customers (null counts as active) by name, 30 from `offset`; a search (trimmed)
    // matches name or phone containing it, or the card code exactly.
    std::vector<Customer> pageActive(int offset, const QString &search) const;
    qint64 insertCustomer(const CustomersCompanion &entry) const;
    bool updateCustomer(const Customer &customer) const;
    int deleteEntry(const Customer &customer) const;
    // Writes only the points: the row's `updated_at` stays as it was.
    int setLoyaltyPoints(qint64 customerId, std::optional<qint64> points) const;
    QHash<qint64, qint64> loyaltyPointsById() const;
    // Customers with a card code that is not empty.
    QHash<qint64, QString> barcodesById() const;
};

} // namespace korvo::db
