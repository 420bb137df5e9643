#include "features/invoices/data/services/payment_vault.h"

#include "core/errors/user_facing_exception.h"
#include "core/permissions/user_access_scope.h"
#include "database/app_database.h"
#include "database/daos/money/cash_vaults_dao.h"
#include "database/daos/sales/invoices_dao.h"

#include <algorithm>

namespace korvo {

bool PaymentVaultChoice::asks() const
{
    return !shiftVault && candidates.size() >= 2;
}

std::optional<db::CashVault> PaymentVaultChoice::note() const
{
    if (shiftVault) {
        return shiftVault;
    }
    if (candidates.size() == 1 && candidates.front().id != invoiceVaultId) {
        return candidates.front();
    }
    return std::nullopt;
}

PaymentVault::PaymentVault(Inputs inputs)
    : m_in(std::move(inputs))
{
}

std::vector<db::CashVault> PaymentVault::inCurrencyOf(const std::optional<db::Invoice> &invoice,
    const std::vector<db::CashVault> &vaults, const MultiCurrency &setup)
{
    if (!setup.enabled || !setup.baseCurrency) {
        return vaults;
    }
    const QString base = setup.baseCurrency->trimmed().toUpper();
    QString wanted = base;
    if (invoice && invoice->currency && !invoice->currency->trimmed().isEmpty()) {
        wanted = invoice->currency->trimmed().toUpper();
    }
    std::vector<db::CashVault> out;
    for (const db::CashVault &vault : vaults) {
        const QString code = vault.currency.trimmed().toUpper();
        if ((code.isEmpty() ? base : code) == wanted) {
            out.push_back(vault);
        }
    }
    return out;
}

QCoro::Task<PaymentVaultChoice> PaymentVault::choiceFor(QString invoiceId)
{
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db, invoiceId](db::Connection &) { return db.invoicesDao().getById(invoiceId); });
    const std::optional<db::Invoice> invoice = co_await std::move(reading);
    auto choosing = choice(invoice);
    co_return co_await std::move(choosing);
}

QCoro::Task<PaymentVaultChoice> PaymentVault::choice(std::optional<db::Invoice> invoice)
{
    db::AppDatabase &db = *m_in.database;
    auto reading = db.run([&db](db::Connection &) { return db.cashVaultsDao().getAll(); });
    const std::vector<db::CashVault> all = co_await std::move(reading);
    const MultiCurrency setup = m_in.multiCurrency ? m_in.multiCurrency() : MultiCurrency {};
    const std::vector<db::CashVault> vaults = inCurrencyOf(invoice, all, setup);

    PaymentVaultChoice choice;
    choice.invoiceVaultId = invoice ? invoice->vaultId : std::nullopt;
    const std::optional<qint64> collector = m_in.collector ? m_in.collector() : std::nullopt;
    if (collector && m_in.shifts) {
        auto lookup = m_in.shifts->currentOpenShift(*collector);
        const std::optional<db::Shift> shift = co_await std::move(lookup);
        if (shift && m_in.scope && m_in.scope->allowsVault(shift->cashVaultId)) {
            const auto held = std::find_if(vaults.begin(), vaults.end(),
                [&shift](const db::CashVault &v) { return v.id == shift->cashVaultId; });
            if (held != vaults.end()) {
                choice.shiftVault = *held;
                choice.shiftId = shift->id;
                choice.defaultVaultId = held->id;
                co_return choice;
            }
        }
    }
    const std::vector<db::CashVault> reachable
        = m_in.scope ? m_in.scope->vaults(vaults) : std::vector<db::CashVault> {};
    for (const db::CashVault &vault : reachable) {
        if (vault.isActive || vault.id == choice.invoiceVaultId) {
            choice.candidates.push_back(vault);
        }
    }
    const bool invoiceVaultOffered = std::any_of(choice.candidates.begin(), choice.candidates.end(),
        [&choice](const db::CashVault &v) { return v.id == choice.invoiceVaultId; });
    if (invoiceVaultOffered) {
        choice.defaultVaultId = choice.invoiceVaultId;
    } else if (!choice.candidates.empty()) {
        choice.defaultVaultId = choice.candidates.front().id;
    }
    co_return choice;
}

QCoro::Task<PaymentVault::Resolved> PaymentVault::resolve(
    std::optional<db::Invoice> invoice, std::optional<qint64> requested)
{
    auto choosing = choice(invoice);
    const PaymentVaultChoice choice = co_await std::move(choosing);
    if (choice.shiftVault) {
        co_return Resolved { choice.shiftId, choice.shiftVault->id };
    }
    const std::optional<qint64> vaultId = requested ? requested : choice.defaultVaultId;
    if (!vaultId) {
        throw UserFacingException(QStringLiteral("invoice_pay.no_vault"));
    }
    const bool allowed = std::any_of(choice.candidates.begin(), choice.candidates.end(),
        [&vaultId](const db::CashVault &v) { return v.id == *vaultId; });
    if (!allowed) {
        throw UserFacingException(QStringLiteral("invoice_pay.vault_not_allowed"));
    }
    std::optional<qint64> shiftId;
    if (m_in.shifts) {
        auto lookup = m_in.shifts->openShiftForVault(*vaultId);
        if (const std::optional<db::Shift> shift = co_await std::move(lookup)) {
            shiftId = shift->id;
        }
    }
    co_return Resolved { shiftId, *vaultId };
}

} // namespace korvo
