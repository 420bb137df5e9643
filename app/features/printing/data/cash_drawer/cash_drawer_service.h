#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/services/invoice_printing.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ActivityLogger;
class PermissionService;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

class PrinterManager;

enum class CashDrawerMode { off, cashOnly, everySale };
enum class CashDrawerPin { pin2, pin5 };

QString valueName(CashDrawerMode mode);
QString valueName(CashDrawerPin pin);
// Exact names only; anything else is off, respectively pin 2.
CashDrawerMode cashDrawerModeFromName(const std::optional<QString> &name);
CashDrawerPin cashDrawerPinFromName(const std::optional<QString> &name);

namespace drawer_keys {
inline const QString mode = QStringLiteral("cash_drawer_mode");
inline const QString pin = QStringLiteral("cash_drawer_pin");
} // namespace drawer_keys

struct CashDrawerSettings {
    CashDrawerMode mode = CashDrawerMode::off;
    CashDrawerPin pin = CashDrawerPin::pin2;

    static CashDrawerSettings load(const PreferenceStore &store);
    QCoro::Task<void> save(PreferenceStore &store) const;
    CashDrawerSettings copyWith(
        std::optional<CashDrawerMode> newMode, std::optional<CashDrawerPin> newPin) const;
    bool operator==(const CashDrawerSettings &) const = default;
};

namespace cash_drawer_policy {
// ESC p m 25 250.
QByteArray kickCommand(CashDrawerPin pin);
bool shouldOpenAfterSale(
    InvoiceTypeModel type, CashDrawerMode mode, InvoicePaymentMethod method, double paid);
} // namespace cash_drawer_policy

// Opens the drawer on the receipt printer's port: after a sale as the shop set it, by hand, or
// as a test. Never fails to its caller; a missing printer or a slow one gives false.
class CashDrawerService : public CashDrawer {
public:
    static constexpr std::chrono::milliseconds sendLimit { 3000 };
    inline static const QString openDrawerPermission = QStringLiteral("invoices.open_drawer");

    // `activity` may be null (nothing recorded).
    CashDrawerService(PreferenceStore &store, PrinterManager &printers, const PermissionService &permissions,
        ActivityLogger *activity);

    QCoro::Task<void> openAfterSale(InvoiceTypeModel type, InvoicePaymentMethod method, double paid) override;
    bool canOpenManually() const;
    QCoro::Task<bool> openManually();
    // With the pin given, not the stored one (the settings screen tries a pin before saving it).
    QCoro::Task<bool> test(CashDrawerPin pin);

private:
    QCoro::Task<bool> send(CashDrawerPin pin);

    PreferenceStore &m_store;
    PrinterManager &m_printers;
    const PermissionService &m_permissions;
    ActivityLogger *m_activity;
};

} // namespace korvo::printing
