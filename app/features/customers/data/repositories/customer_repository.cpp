#include "features/customers/data/repositories/customer_repository.h"

#include "core/barcode/barcode_resolver.h"
#include "core/barcode/scanned_code.h"
#include "core/errors/user_facing_exception.h"
#include "core/party/change_set_json.h"
#include "core/party/party_input.h"
#include "core/permissions/write_permissions.h"
#include "core/sync/local_create.h"
#include "database/all_daos.h"
#include "database/app_database.h"

#include <QDebug>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

namespace korvo {

namespace customer_repository_cpp {

using json = nlohmann::ordered_json;

// The first other customer with the same phone digits refuses the phone.
void ensurePhoneFree(db::AppDatabase &d, const std::optional<QString> &phone)
{
    const std::optional<QString> key = phoneKey(phone);
    if (!key) {
        return;
    }
    for (const db::Customer &c : d.customersDao().getAll()) {
        if (phoneKey(c.phone) == key) {
            throw UserFacingException(QStringLiteral("customer_phone_taken"), { c.name.value_or(QString()) });
        }
    }
}

bool cardTaken(db::AppDatabase &d, const QString &code)
{
    if (!d.customersDao().getByBarcodes({ code }).empty()) {
        return true;
    }
    // A card must never answer for a product at the till.
    return BarcodeResolver::resolveIn(d, ScannedCode::manual(code)).has_value();
}

std::optional<QString> optionalText(const db::Value<QString> &value)
{
    return value.hasValue() ? std::optional<QString>(value.value()) : std::nullopt;
}

} // namespace customer_repository_cpp

QString customer_cards::normalize(const QString &code)
{
    return code.trimmed().toUpper();
}

QString customer_cards::generateUnique(db::AppDatabase &database)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        QString code = QStringLiteral("CUS");
        for (int i = 0; i < 9; ++i) {
            code.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
        }
        if (!customer_repository_cpp::cardTaken(database, code)) {
            return code;
        }
    }
    return {};
}

CustomerRepository::CustomerRepository(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<std::vector<db::Customer>> CustomerRepository::getAllCustomers()
{
    auto reading
        = m_in.database->run([d = m_in.database](db::Connection &) { return d->customersDao().getAll(); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<db::Customer>> CustomerRepository::getCustomerById(qint64 id)
{
    auto reading = m_in.database->run(
        [d = m_in.database, id](db::Connection &) { return d->customersDao().getCustomerById(id); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Customer>> CustomerRepository::getByBarcodes(QStringList codes)
{
    auto reading = m_in.database->run(
        [d = m_in.database, codes](db::Connection &) { return d->customersDao().getByBarcodes(codes); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<db::Customer>> CustomerRepository::pageActive(int offset, QString search)
{
    auto reading = m_in.database->run([d = m_in.database, offset, search](db::Connection &) {
        return d->customersDao().pageActive(offset, search);
    });
    co_return co_await std::move(reading);
}

QString CustomerRepository::createBody(const db::CustomersCompanion &entry)
{
    using change_set_json::put;
    customer_repository_cpp::json body = customer_repository_cpp::json::object();
    put(body, "name", entry.name);
    put(body, "phone", entry.phone);
    put(body, "barcode", entry.barcode);
    put(body, "email", entry.email);
    put(body, "address", entry.address);
    put(body, "customer_type_id", entry.customerTypeId);
    put(body, "balance", entry.balance);
    put(body, "notes", entry.notes);
    put(body, "is_active", entry.isActive);
    put(body, "latitude", entry.latitude);
    put(body, "longitude", entry.longitude);
    return QString::fromStdString(body.dump());
}

QCoro::Task<qint64> CustomerRepository::insertCustomer(db::CustomersCompanion entry)
{
    if (m_in.writeGuard) {
        m_in.writeGuard();
    }
    if (!m_in.registry) {
        WritePermissions::require(WriteAction::customerCreate);
    } else {
        WritePermissions::require(WriteAction::customerCreate, std::nullopt, *m_in.registry);
    }
    db::AppDatabase *d = m_in.database;
    // The phone check, the card code, the row and its request see one state of the table.
    auto insert = [d, entry]() mutable {
        customer_repository_cpp::ensurePhoneFree(*d, customer_repository_cpp::optionalText(entry.phone));
        if (customer_repository_cpp::optionalText(entry.barcode).value_or(QString()).trimmed().isEmpty()) {
            try {
                const QString code = customer_cards::generateUnique(*d);
                if (!code.isEmpty()) {
                    entry.barcode = code;
                }
            } catch (const std::exception &error) {
                // A customer without a card is still a customer.
                qDebug() << "CustomerRepository: no card code generated:" << error.what();
            }
        }
        return std::pair<qint64, QString>(d->customersDao().insertCustomer(entry), createBody(entry));
    };
    const sync::LocalCreate create { d, m_in.outbox.get(), m_in.startDrain, QStringLiteral("/customers"),
        QStringLiteral("customer") };
    auto creating = create.run(std::move(insert));
    co_return co_await std::move(creating);
}

} // namespace korvo
