#pragma once

#include "database/tables/people_parties.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::sync {
class OutboxWriter;
}

namespace korvo {

// The customer register as the selling screens use it: reads, and the creation of a customer
// with its outbox request.
class CustomerRepository {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // Rights are read here; none refuses every write that needs one.
        di::ServiceRegistry *registry = nullptr;
        // Online-only companies refuse writes while offline; unset lets every write through.
        std::function<void()> writeGuard;
        std::shared_ptr<sync::OutboxWriter> outbox;
        // Starts a drain of the push queue without waiting for it; unset does nothing.
        std::function<void()> startDrain;
    };

    explicit CustomerRepository(Inputs inputs);

    QCoro::Task<std::vector<db::Customer>> getAllCustomers();
    QCoro::Task<std::optional<db::Customer>> getCustomerById(qint64 id);
    // Card codes compared upper-cased; callers pass trimmed codes.
    QCoro::Task<std::vector<db::Customer>> getByBarcodes(QStringList codes);
    // Active customers by name, 30 from `offset`; a search matches name, phone or card code.
    QCoro::Task<std::vector<db::Customer>> pageActive(int offset, QString search);

    // Refuses for the write guard, the create right and a phone another customer has
    // ("customer_phone_taken"); gives a customer without a card code a generated one; stores the
    // row and its POST "/customers" in one transaction, then starts a drain. Gives the id the
    // customer lives under now (the server's once promoted).
    QCoro::Task<qint64> insertCustomer(db::CustomersCompanion entry);

    // The body of the create request: only the columns the change set holds, in a fixed order.
    static QString createBody(const db::CustomersCompanion &entry);

private:
    Inputs m_in;
};

namespace customer_cards {
// Trimmed and upper-cased: how card codes are stored and compared.
QString normalize(const QString &code);
// A "CUS" code with 9 random digits that no customer and no product answers to, or the empty
// text after 10 taken draws. Inside a database block.
QString generateUnique(db::AppDatabase &database);
} // namespace customer_cards

} // namespace korvo
