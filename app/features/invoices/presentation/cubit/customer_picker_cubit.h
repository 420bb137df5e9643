#pragma once

#include "database/tables/people_parties.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class CustomerRepository;
class Delay;

// What the customer picker shows: the active customers of one search, page by page.
struct CustomerPickerState {
    QString query;
    std::vector<db::Customer> customers;
    // The first page of `query` is being read.
    bool loading = true;
    bool loadingMore = false;
    // The last page was full, so another may follow.
    bool hasMore = true;
    // The last search failed; the list of the search before stays.
    std::optional<QString> error;

    bool operator==(const CustomerPickerState &) const = default;
};

// The customer picker's list: a search 250 ms after the last keystroke, pages of 30, a card
// lookup and the quick add. Only the newest search lands: a page read under an older one is
// dropped, and so is everything after `close()`.
class CustomerPickerCubit : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchPause { 250 };

    CustomerPickerCubit(db::AppDatabase &database, CustomerRepository &customers,
        std::shared_ptr<Delay> delay, QObject *parent = nullptr);
    ~CustomerPickerCubit() override;

    const CustomerPickerState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }

    // The first page of all active customers.
    QCoro::Task<void> load();
    // Searches after the pause; a newer call replaces a waiting one.
    QCoro::Task<void> search(QString text);
    // The next page of the search in force, unless a read runs or the last page was short.
    QCoro::Task<void> loadMore();
    // The customer whose card code is `code` (trimmed, any letter case), active or not.
    QCoro::Task<std::optional<db::Customer>> byBarcode(QString code);
    // Stores a new customer through the repository's checks and gives the stored row.
    // Refusals (phone taken, no right, offline-only) propagate.
    QCoro::Task<std::optional<db::Customer>> addCustomer(QString name, QString phone);

Q_SIGNALS:
    void stateChanged(const korvo::CustomerPickerState &state);

private:
    QCoro::Task<void> reload(QString text);
    QCoro::Task<std::vector<db::Customer>> readPage(int offset, QString text);
    void emitState(CustomerPickerState state);

    db::AppDatabase &m_database;
    CustomerRepository &m_customers;
    std::shared_ptr<Delay> m_delay;
    CustomerPickerState m_state;
    quint64 m_generation = 0;
    quint64 m_pauseGeneration = 0;
    bool m_closed = false;
};

} // namespace korvo
