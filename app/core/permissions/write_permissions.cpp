#include "core/permissions/write_permissions.h"

#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "database/app_database.h"
#include "database/daos/catalog/product_units_dao.h"

#include <QDebug>
#include <cmath>

namespace korvo {

namespace {
namespace write_permissions_cpp {

QString refusedText(WriteAction action)
{
    return QStringLiteral("WriteNotPermittedException: ") + write_action::name(action)
        + QStringLiteral(" needs ") + write_action::serverPermission(action).value_or(QString());
}

} // namespace write_permissions_cpp
} // namespace

WriteNotPermittedException::WriteNotPermittedException(WriteAction action)
    : UserFacingException(
        QStringLiteral("no_permission_message"), {}, OwnText { write_permissions_cpp::refusedText(action) })
    , m_action(action)
{
}

bool WritePermissions::holds(const QString &code, di::ServiceRegistry &registry)
{
    // Checks whose inputs are not there yet refuse.
    if (!registry.isRegistered<PermissionService>()) {
        return false;
    }
    return registry.get<PermissionService>().has(code);
}

bool WritePermissions::allows(
    WriteAction action, std::optional<db::InvoiceType> type, di::ServiceRegistry &registry)
{
    const WriteActionInfo &info = write_action::info(action);
    QStringList required;
    if (info.family) {
        if (type) {
            required.append(invoice_write::of(*info.family, *type));
        } else {
            required = invoice_write::typeCodes(*info.family);
        }
    } else if (info.permission) {
        required.append(QString::fromLatin1(info.permission));
    }
    if (required.isEmpty()) {
        return true;
    }
    if (!registry.isRegistered<PermissionService>()) {
        return false;
    }
    const PermissionService &permissions = registry.get<PermissionService>();
    for (const QString &code : required) {
        if (!permissions.has(code)) {
            return false;
        }
    }
    return true;
}

void WritePermissions::require(
    WriteAction action, std::optional<db::InvoiceType> type, di::ServiceRegistry &registry)
{
    if (!allows(action, type, registry)) {
        throw WriteNotPermittedException(action);
    }
}

bool WritePermissions::allowsReceipt(ReceiptKind kind, di::ServiceRegistry &registry)
{
    const QString code = kind == ReceiptKind::pay ? QStringLiteral("receipts.make_payment")
                                                  : QStringLiteral("receipts.receive_payment");
    return allows(WriteAction::receiptCreate, std::nullopt, registry) && holds(code, registry);
}

bool SellBelowCostGuard::isEnforced(di::ServiceRegistry &registry)
{
    return !WritePermissions::holds(QStringLiteral("invoices.sell_below_cost"), registry);
}

bool SellBelowCostGuard::violates(db::InvoiceType type, double factor, double unitCost, double price)
{
    if (type != db::InvoiceType::Sale && type != db::InvoiceType::Offer) {
        return false;
    }
    if (std::isnan(price) || std::isnan(unitCost) || !(unitCost > 0)) {
        return false;
    }
    const double f = factor > 0 ? factor : 1.0;
    return price < unitCost * f - 0.0001;
}

bool SellBelowCostGuard::blocks(
    db::InvoiceType type, double factor, double unitCost, double price, di::ServiceRegistry &registry)
{
    return isEnforced(registry) && violates(type, factor, unitCost, price);
}

UserFacingException SellBelowCostGuard::refusal(const std::optional<QString> &productName)
{
    const QString name = productName.value_or(QString()).trimmed();
    if (name.isEmpty()) {
        return UserFacingException(QStringLiteral("cannot_sell_below_purchase_price"));
    }
    return UserFacingException(QStringLiteral("cannot_sell_below_purchase_price_for"), { name });
}

QString SellBelowCostGuard::message(const std::optional<QString> &productName)
{
    const UserFacingException e = refusal(productName);
    return l10n::text(e.key(), e.args());
}

QCoro::Task<double> SellBelowCostGuard::conversionFactorFor(
    db::AppDatabase &database, qint64 productId, qint64 unitId)
{
    if (unitId <= 0) {
        co_return 1.0;
    }
    try {
        auto read = database.run([&database, productId, unitId](db::Connection &) -> std::optional<double> {
            for (const db::ProductUnit &unit : database.productUnitsDao().getByProductId(productId)) {
                if (unit.unitId == unitId) {
                    return unit.conversionFactor;
                }
            }
            return std::nullopt;
        });
        const std::optional<double> factor = co_await std::move(read);
        co_return factor &&*factor > 0 ? *factor : 1.0;
    } catch (const std::exception &e) {
        qDebug() << "SellBelowCostGuard: could not read the unit's factor:" << e.what();
        co_return 1.0;
    }
}

bool SellingPriceEdit::allowed(db::InvoiceType type, di::ServiceRegistry &registry)
{
    switch (type) {
    case db::InvoiceType::Sale:
    case db::InvoiceType::ReturnSale:
    case db::InvoiceType::Offer:
        return WritePermissions::holds(QStringLiteral("invoices.edit_price"), registry);
    default:
        return true;
    }
}

} // namespace korvo
