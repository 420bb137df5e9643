#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QObject;

namespace korvo::db {
class AppDatabase;
struct CartData;
} // namespace korvo::db

namespace korvo {

class PreferenceStore;

// One held cart as listed. The total is the lines' amounts with their add-ons, before line
// discounts and promotions: what is shown beside the entry, not an invoice total.
struct HeldCartSummary {
    QString heldCartId;
    QDateTime heldAt;
    int lineCount = 0;
    double total = 0;

    bool operator==(const HeldCartSummary &) const = default;

    // Rows grouped by held cart, in the order each cart first occurs.
    static std::vector<HeldCartSummary> group(const std::vector<db::CartData> &rows);
};

// Parks the open cart of an invoice type and brings parked carts back. Held carts never leave
// the device. A held cart keeps the cart rate it was held at (in the settings store), so a cart
// restored after the cart currency changed comes back in the current currency.
class HeldCartRepository {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // Keeps the rate each held cart was held at; none keeps no rates (every cart in the
        // base currency).
        PreferenceStore *store = nullptr;
        CartCollaborators collaborators {};
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
        std::function<QString()> newId;
    };

    explicit HeldCartRepository(Inputs inputs);

    // False when the open cart was empty (nothing is held then).
    QCoro::Task<bool> holdCurrent(InvoiceTypeModel type);
    // The held carts of the type, most recently held first, at once and after every change.
    std::shared_ptr<QObject> watch(InvoiceTypeModel type, QObject *context,
        std::function<void(std::vector<HeldCartSummary>)> onResult) const;
    // Swaps the held cart with the open cart of its type in one transaction: the open lines
    // become a new held cart. An unknown id changes nothing.
    QCoro::Task<void> restore(QString heldCartId);
    // Gives the number of lines deleted.
    QCoro::Task<int> remove(QString heldCartId);
    // Held carts of every invoice type.
    QCoro::Task<int> countAll();

    static QString rateKey(const QString &heldCartId);

private:
    std::optional<double> heldRate(const QString &heldCartId) const;
    QCoro::Task<void> keepRate(QString heldCartId, double rate);
    QCoro::Task<void> forgetRate(QString heldCartId);

    Inputs m_in;
};

} // namespace korvo
