#include "features/invoices/data/repositories/held_cart_repository.h"

#include "core/settings/preference_store.h"
#include "core/utils/uuid_generator.h"
#include "database/all_daos.h"
#include "database/app_database.h"

#include <QDebug>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <map>

namespace korvo {

namespace held_cart_repository_cpp {

// Prices of a held cart from the rate it was held at into the current cart rate.
const QString kRescaleHeld = QStringLiteral(
    "UPDATE cart SET unit_price = round(unit_price * ?, ?), total_price = round(total_price * ?, ?) "
    "WHERE held_cart_id = ?");

struct Restored {
    QString invoiceType;
    bool found = false;
    bool parked = false;
};

} // namespace held_cart_repository_cpp

std::vector<HeldCartSummary> HeldCartSummary::group(const std::vector<db::CartData> &rows)
{
    std::vector<HeldCartSummary> out;
    for (const db::CartData &row : rows) {
        if (!row.heldCartId) {
            continue;
        }
        auto it = std::find_if(out.begin(), out.end(),
            [&row](const HeldCartSummary &s) { return s.heldCartId == *row.heldCartId; });
        if (it == out.end()) {
            HeldCartSummary s;
            s.heldCartId = *row.heldCartId;
            s.heldAt = row.heldAt.value_or(row.createdAt);
            out.push_back(std::move(s));
            it = std::prev(out.end());
        }
        it->lineCount += 1;
        it->total += row.totalPrice + row.addonsUnitTotal.value_or(0) * row.quantity;
    }
    return out;
}

HeldCartRepository::HeldCartRepository(Inputs inputs)
    : m_in(std::move(inputs))
{
    if (!m_in.newId) {
        m_in.newId = [] { return uuid_generator::generateUuidV4(); };
    }
}

QString HeldCartRepository::rateKey(const QString &heldCartId)
{
    return QStringLiteral("held_cart_fx_rate_") + heldCartId;
}

std::optional<double> HeldCartRepository::heldRate(const QString &heldCartId) const
{
    const std::optional<double> rate = m_in.store ? m_in.store->getDouble(rateKey(heldCartId)) : std::nullopt;
    return rate && *rate > 0 ? rate : std::nullopt;
}

QCoro::Task<void> HeldCartRepository::keepRate(QString heldCartId, double rate)
{
    if (m_in.store) {
        co_await m_in.store->setDouble(rateKey(heldCartId), rate);
    }
}

QCoro::Task<void> HeldCartRepository::forgetRate(QString heldCartId)
{
    if (m_in.store && m_in.store->read(rateKey(heldCartId))) {
        co_await m_in.store->remove(rateKey(heldCartId));
    }
}

QCoro::Task<bool> HeldCartRepository::holdCurrent(InvoiceTypeModel type)
{
    const QString id = m_in.newId();
    const QDateTime at = m_in.clock();
    auto task
        = m_in.database->transaction([d = m_in.database, wire = invoice_type::value(type), id, at](
                                         db::Connection &) { return d->cartDao().holdActive(wire, id, at); });
    const int parked = co_await std::move(task);
    if (parked > 0) {
        co_await keepRate(id, m_in.collaborators.rateOf(type));
    }
    co_return parked > 0;
}

std::shared_ptr<QObject> HeldCartRepository::watch(
    InvoiceTypeModel type, QObject *context, std::function<void(std::vector<HeldCartSummary>)> onResult) const
{
    db::AppDatabase *d = m_in.database;
    return d->watch<std::vector<HeldCartSummary>>(
        { d->cart().actualTableName() },
        [d, wire = invoice_type::value(type)](
            db::Connection &) { return HeldCartSummary::group(d->cartDao().heldLines(wire)); },
        context, std::move(onResult));
}

QCoro::Task<void> HeldCartRepository::restore(QString heldCartId)
{
    using held_cart_repository_cpp::Restored;
    const QString newId = m_in.newId();
    const QDateTime at = m_in.clock();
    // The type is known only once a row is read; the rates of every type are taken here, on the
    // caller's thread, and the one that applies is picked inside the block.
    const auto fx = m_in.collaborators.fx();
    const int decimals = std::max(2, fx ? fx->decimals() : 2);
    // A cart held without a known rate (before rates were kept) keeps its prices.
    const std::optional<double> heldAtRate = heldRate(heldCartId);
    std::map<QString, double> currentRates;
    for (InvoiceTypeModel type : { InvoiceTypeModel::Sale, InvoiceTypeModel::ReturnSale,
             InvoiceTypeModel::Purchase, InvoiceTypeModel::ReturnPurchase, InvoiceTypeModel::Offer }) {
        currentRates[invoice_type::value(type)] = m_in.collaborators.rateOf(type);
    }
    auto task = m_in.database->transaction([d = m_in.database, heldCartId, newId, at, decimals, heldAtRate,
                                               currentRates](db::Connection &c) {
        Restored r;
        const std::vector<db::CartData> first
            = d->cart().select(c, QStringLiteral("WHERE held_cart_id = ? LIMIT 1"), { heldCartId });
        if (first.empty()) {
            return r;
        }
        r.found = true;
        const QString wire = first.front().invoiceType;
        r.invoiceType = wire;
        const auto rate = currentRates.find(wire);
        const double ratio
            = heldAtRate ? *heldAtRate / (rate == currentRates.end() ? 1.0 : rate->second) : 1.0;
        if (std::abs(ratio - 1.0) > 1e-9) {
            c.execute(held_cart_repository_cpp::kRescaleHeld,
                { ratio, qint64(decimals), ratio, qint64(decimals), heldCartId });
        }
        r.parked = !d->cart()
                        .select(c, QStringLiteral("WHERE invoice_type = ? AND held_cart_id IS NULL LIMIT 1"),
                            { wire })
                        .empty();
        d->cartDao().restoreHeld(heldCartId, at, newId);
        return r;
    });
    const Restored restored = co_await std::move(task);
    if (!restored.found) {
        co_return;
    }
    co_await forgetRate(heldCartId);
    if (restored.parked) {
        const auto rate = currentRates.find(restored.invoiceType);
        co_await keepRate(newId, rate == currentRates.end() ? 1.0 : rate->second);
    }
}

QCoro::Task<int> HeldCartRepository::remove(QString heldCartId)
{
    auto task = m_in.database->transaction(
        [d = m_in.database, heldCartId](db::Connection &) { return d->cartDao().deleteHeld(heldCartId); });
    const int removed = co_await std::move(task);
    co_await forgetRate(heldCartId);
    co_return removed;
}

QCoro::Task<int> HeldCartRepository::countAll()
{
    auto task
        = m_in.database->run([d = m_in.database](db::Connection &) { return d->cartDao().countHeld(); });
    co_return co_await std::move(task);
}

} // namespace korvo
