#pragma once

#include "database/tables/people_parties.h"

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

// Supplier reads and the creation of a supplier with its outbox request.
class SupplierRepository {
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

    explicit SupplierRepository(Inputs inputs);

    QCoro::Task<std::vector<db::Supplier>> getAllSuppliers();
    QCoro::Task<std::optional<db::Supplier>> getSupplierById(qint64 id);
    // Refuses for the write guard and the create right; stores the row and its POST
    // "/suppliers" in one transaction, then starts a drain. Gives the id the supplier lives
    // under now (the server's once promoted).
    QCoro::Task<qint64> insertSupplier(db::SuppliersCompanion entry);

    // The body of the create request: only the columns the change set holds, in a fixed order.
    static QString createBody(const db::SuppliersCompanion &entry);

private:
    Inputs m_in;
};

} // namespace korvo
