#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class UserAccessScope;
namespace db {
class AppDatabase;
}

// The master data an invoice needs, in the order the set-up checklist shows them.
enum class MasterDataKind { category, warehouse, cashVault, product };

inline size_t qHash(MasterDataKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

struct InvoiceSetupStatus {
    QSet<MasterDataKind> missing;
    QSet<MasterDataKind> outOfReach;
    // The user's van (empty text when unnamed) when its warehouse is not among the warehouses.
    std::optional<QString> vanWithoutWarehouse;

    bool isDone(MasterDataKind kind) const { return !missing.contains(kind) && !outOfReach.contains(kind); }
    // A missing product does not keep anyone out; the checklist still shows it.
    bool isBlocked() const
    {
        return !isDone(MasterDataKind::category) || !isDone(MasterDataKind::warehouse)
            || !isDone(MasterDataKind::cashVault);
    }
    bool operator==(const InvoiceSetupStatus &) const = default;
};

// Whether the company has, within the signed-in user's reach, what an invoice needs: a
// category, a warehouse, a cash vault and an active product.
class InvoiceSetupCheck {
public:
    InvoiceSetupCheck(db::AppDatabase &database, const UserAccessScope &scope);

    QCoro::Task<InvoiceSetupStatus> run();

private:
    db::AppDatabase &m_database;
    const UserAccessScope &m_scope;
};

} // namespace korvo
