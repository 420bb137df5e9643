#include "features/invoices/presentation/cubit/customer_picker_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/network/delay.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/customers/data/repositories/customer_repository.h"

#include <QDateTime>
#include <QPointer>

namespace korvo {

CustomerPickerCubit::CustomerPickerCubit(
    db::AppDatabase &database, CustomerRepository &customers, std::shared_ptr<Delay> delay, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_customers(customers)
    , m_delay(std::move(delay))
{
}

CustomerPickerCubit::~CustomerPickerCubit() = default;

void CustomerPickerCubit::close()
{
    ++m_pauseGeneration;
    ++m_generation;
    m_closed = true;
}

void CustomerPickerCubit::emitState(CustomerPickerState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<std::vector<db::Customer>> CustomerPickerCubit::readPage(int offset, QString text)
{
    auto reading = m_database.run([d = &m_database, offset, text](db::Connection &) {
        return d->customersDao().pageActive(offset, text);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> CustomerPickerCubit::load()
{
    auto loading = reload(QString());
    co_await std::move(loading);
}

QCoro::Task<void> CustomerPickerCubit::search(QString text)
{
    QPointer<CustomerPickerCubit> self(this);
    const quint64 pause = ++m_pauseGeneration;
    if (m_delay) {
        auto pausing = m_delay->waitWhile(kSearchPause, *this);
        co_await std::move(pausing);
    }
    if (!self || m_closed || pause != m_pauseGeneration) {
        co_return;
    }
    auto loading = reload(std::move(text));
    co_await std::move(loading);
}

QCoro::Task<void> CustomerPickerCubit::reload(QString text)
{
    QPointer<CustomerPickerCubit> self(this);
    const quint64 generation = ++m_generation;
    CustomerPickerState next = m_state;
    next.query = text;
    next.loading = true;
    next.loadingMore = false;
    next.error.reset();
    emitState(next);
    try {
        auto reading = readPage(0, text);
        std::vector<db::Customer> page = co_await std::move(reading);
        if (!self || m_closed || generation != m_generation) {
            co_return;
        }
        next = m_state;
        next.hasMore = int(page.size()) == db::CustomersDao::kPageSize;
        next.customers = std::move(page);
        next.loading = false;
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed || generation != m_generation) {
            co_return;
        }
        // The list of the search before stays.
        next = m_state;
        next.loading = false;
        next.error = ApiErrorHandler::getReadableMessage(std::current_exception());
        emitState(std::move(next));
    }
}

QCoro::Task<void> CustomerPickerCubit::loadMore()
{
    if (m_closed || m_state.loading || m_state.loadingMore || !m_state.hasMore) {
        co_return;
    }
    QPointer<CustomerPickerCubit> self(this);
    const quint64 generation = m_generation;
    CustomerPickerState next = m_state;
    next.loadingMore = true;
    emitState(next);
    try {
        auto reading = readPage(int(next.customers.size()), next.query);
        std::vector<db::Customer> page = co_await std::move(reading);
        // A page of an older search leaves no mark, not even on `loadingMore`.
        if (!self || m_closed || generation != m_generation) {
            co_return;
        }
        next = m_state;
        next.hasMore = int(page.size()) == db::CustomersDao::kPageSize;
        next.customers.insert(
            next.customers.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        next.loadingMore = false;
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed || generation != m_generation) {
            co_return;
        }
        // `hasMore` stays, so the next scroll tries again.
        next = m_state;
        next.loadingMore = false;
        emitState(std::move(next));
    }
}

QCoro::Task<std::optional<db::Customer>> CustomerPickerCubit::byBarcode(QString code)
{
    const QString wanted = code.trimmed().toUpper();
    if (wanted.isEmpty()) {
        co_return std::nullopt;
    }
    auto finding = m_customers.getByBarcodes(QStringList { wanted });
    const std::vector<db::Customer> found = co_await std::move(finding);
    if (found.empty()) {
        co_return std::nullopt;
    }
    co_return found.front();
}

QCoro::Task<std::optional<db::Customer>> CustomerPickerCubit::addCustomer(QString name, QString phone)
{
    const QDateTime now = QDateTime::currentDateTime();
    db::CustomersCompanion entry;
    entry.name = name;
    entry.phone = phone;
    entry.createdAt = now;
    entry.updatedAt = now;
    // The repository outlives the picker, which may close while the insert runs.
    CustomerRepository &customers = m_customers;
    auto inserting = customers.insertCustomer(std::move(entry));
    const qint64 id = co_await std::move(inserting);
    auto reading = customers.getCustomerById(id);
    co_return co_await std::move(reading);
}

} // namespace korvo
