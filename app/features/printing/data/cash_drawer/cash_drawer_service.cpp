#include "features/printing/data/cash_drawer/cash_drawer_service.h"

#include "core/activity/activity_logger.h"
#include "core/errors/korvo_exception.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/printing/data/escpos/escpos_commands.h"
#include "features/printing/data/printers/printer_manager.h"

#include <QDebug>
#include <cmath>
#include <exception>

namespace korvo::printing {

QString valueName(CashDrawerMode mode)
{
    switch (mode) {
    case CashDrawerMode::off:
        return QStringLiteral("off");
    case CashDrawerMode::cashOnly:
        return QStringLiteral("cashOnly");
    case CashDrawerMode::everySale:
        return QStringLiteral("everySale");
    }
    return QStringLiteral("off");
}

QString valueName(CashDrawerPin pin)
{
    return pin == CashDrawerPin::pin5 ? QStringLiteral("pin5") : QStringLiteral("pin2");
}

CashDrawerMode cashDrawerModeFromName(const std::optional<QString> &name)
{
    for (const CashDrawerMode mode :
        { CashDrawerMode::off, CashDrawerMode::cashOnly, CashDrawerMode::everySale }) {
        if (name && *name == valueName(mode)) {
            return mode;
        }
    }
    return CashDrawerMode::off;
}

CashDrawerPin cashDrawerPinFromName(const std::optional<QString> &name)
{
    return name && *name == u"pin5" ? CashDrawerPin::pin5 : CashDrawerPin::pin2;
}

CashDrawerSettings CashDrawerSettings::load(const PreferenceStore &store)
{
    CashDrawerSettings settings;
    settings.mode = cashDrawerModeFromName(store.getString(drawer_keys::mode));
    settings.pin = cashDrawerPinFromName(store.getString(drawer_keys::pin));
    return settings;
}

QCoro::Task<void> CashDrawerSettings::save(PreferenceStore &store) const
{
    const QString modeName = valueName(mode);
    const QString pinName = valueName(pin);
    co_await store.setString(drawer_keys::mode, modeName);
    co_await store.setString(drawer_keys::pin, pinName);
}

CashDrawerSettings CashDrawerSettings::copyWith(
    std::optional<CashDrawerMode> newMode, std::optional<CashDrawerPin> newPin) const
{
    CashDrawerSettings copy = *this;
    copy.mode = newMode.value_or(mode);
    copy.pin = newPin.value_or(pin);
    return copy;
}

QByteArray cash_drawer_policy::kickCommand(CashDrawerPin pin)
{
    return escpos::drawerKick(pin == CashDrawerPin::pin5);
}

bool cash_drawer_policy::shouldOpenAfterSale(
    InvoiceTypeModel type, CashDrawerMode mode, InvoicePaymentMethod method, double paid)
{
    if (mode == CashDrawerMode::off) {
        return false;
    }
    if (type != InvoiceTypeModel::Sale && type != InvoiceTypeModel::ReturnSale) {
        return false;
    }
    if (mode == CashDrawerMode::everySale) {
        return true;
    }
    const bool cashMoved = method == InvoicePaymentMethod::Cash || method == InvoicePaymentMethod::Deferred;
    return cashMoved && std::isfinite(paid) && paid > 0; // NaN is not above 0
}

CashDrawerService::CashDrawerService(PreferenceStore &store, PrinterManager &printers,
    const PermissionService &permissions, ActivityLogger *activity)
    : m_store(store)
    , m_printers(printers)
    , m_permissions(permissions)
    , m_activity(activity)
{
}

QCoro::Task<bool> CashDrawerService::send(CashDrawerPin pin)
{
    co_return co_await m_printers.sendRawBytesWithin(cash_drawer_policy::kickCommand(pin), sendLimit);
}

QCoro::Task<void> CashDrawerService::openAfterSale(
    InvoiceTypeModel type, InvoicePaymentMethod method, double paid)
{
    try {
        const CashDrawerSettings settings = CashDrawerSettings::load(m_store);
        if (cash_drawer_policy::shouldOpenAfterSale(type, settings.mode, method, paid)) {
            co_await send(settings.pin);
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("CashDrawerService.openAfterSale failed: ")
                + describeFailure(std::current_exception());
    }
}

bool CashDrawerService::canOpenManually() const
{
    return m_permissions.has(openDrawerPermission);
}

QCoro::Task<bool> CashDrawerService::openManually()
{
    if (!canOpenManually()) {
        co_return false;
    }
    try {
        const CashDrawerSettings settings = CashDrawerSettings::load(m_store);
        const bool opened = co_await send(settings.pin);
        if (opened && m_activity) {
            ActivityEntry entry;
            entry.entityType = QStringLiteral("cash_drawer");
            co_await m_activity->log(QStringLiteral("drawer_open"), entry);
        }
        co_return opened;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("CashDrawerService.openManually failed: ")
                + describeFailure(std::current_exception());
    }
    co_return false;
}

QCoro::Task<bool> CashDrawerService::test(CashDrawerPin pin)
{
    try {
        co_return co_await send(pin);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("CashDrawerService.test failed: ")
                + describeFailure(std::current_exception());
    }
    co_return false;
}

} // namespace korvo::printing
