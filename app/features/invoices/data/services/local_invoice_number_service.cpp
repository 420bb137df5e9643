#include "features/invoices/data/services/local_invoice_number_service.h"

#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/sales/invoices_dao.h"

#include <QDebug>
#include <QRandomGenerator>
#include <algorithm>

namespace korvo {

LocalInvoiceNumberService::LocalInvoiceNumberService(PreferenceStore &store, db::AppDatabase &database)
    : m_store(store)
    , m_database(database)
{
}

QString LocalInvoiceNumberService::deviceId()
{
    const QString key = QString::fromLatin1(kDeviceIdKey);
    if (const auto stored = m_store.getString(key); stored && !stored->isEmpty()) {
        return *stored;
    }
    QString id;
    for (int i = 0; i < 4; ++i) {
        id.append(QChar::fromLatin1(kAlphabet[QRandomGenerator::system()->bounded(32)]));
    }
    // Held in memory at once; reaching storage is the store's business.
    auto write = m_store.setString(key, id);
    return id;
}

QString LocalInvoiceNumberService::format(const QString &deviceId, qint64 sequence)
{
    return deviceId + u'-' + QStringLiteral("%1").arg(sequence, 5, 10, QLatin1Char('0'));
}

QCoro::Task<qint64> LocalInvoiceNumberService::nextSequence()
{
    qint64 stored = 0;
    try {
        auto read = m_database.run(
            [this](db::Connection &) { return m_database.invoicesDao().getLastLocalInvoiceSequence(); });
        stored = co_await read;
    } catch (const std::exception &error) {
        qDebug() << "LocalInvoiceNumberService: highest stored number unreadable:" << error.what();
    }
    const qint64 counter = m_store.getInt64(QString::fromLatin1(kCounterKey)).value_or(0);
    co_return std::max(stored, counter) + 1;
}

QCoro::Task<QString> LocalInvoiceNumberService::peekNext()
{
    const qint64 sequence = co_await nextSequence();
    co_return format(deviceId(), sequence);
}

QCoro::Task<void> LocalInvoiceNumberService::markUsed(QString number)
{
    const QString last = number.section(u'-', -1);
    bool ok = false;
    const qint64 sequence = last.toLongLong(&ok);
    if (!ok || last.isEmpty()
        || !std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        co_return;
    }
    const QString key = QString::fromLatin1(kCounterKey);
    if (m_store.getInt64(key).value_or(0) < sequence) {
        co_await m_store.setInt(key, sequence);
    }
}

} // namespace korvo
