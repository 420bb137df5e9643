#include "core/settings/secure_prefs.h"

#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"

#include <QDebug>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace korvo {

namespace secure_prefs_cpp {

// One queued storage operation's outcome, known once it finished or timed out.
struct Gate {
    Gate()
    {
        promise.start();
        future = promise.future();
    }
    void settle(bool ok)
    {
        if (settled) {
            return;
        }
        settled = true;
        promise.addResult(ok);
        promise.finish();
        pending.reset();
    }

    QPromise<bool> promise;
    QFuture<bool> future;
    bool settled = false;
    // Lives until the operation settles; the time-out's wait ends with it.
    std::unique_ptr<QObject> pending = std::make_unique<QObject>();
};

QCoro::Task<void> runAfter(std::shared_ptr<Gate> previous, std::shared_ptr<Gate> gate,
    std::shared_ptr<SecureStorage> storage, std::function<QCoro::Task<void>(SecureStorage &)> operation)
{
    co_await previous->future;
    std::exception_ptr error;
    try {
        QCoro::Task<void> running = operation(*storage);
        co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qDebug().noquote() << QStringLiteral("SecurePrefs: write failed: ") + describeFailure(error) + u'\n';
    }
    gate->settle(!error);
}

// The time-out runs from the moment of queueing, so it includes the wait for earlier operations.
QCoro::Task<void> expire(std::shared_ptr<Delay> delay, std::shared_ptr<Gate> gate)
{
    if (gate->settled) {
        co_return;
    }
    QCoro::Task<void> waiting = delay->waitWhile(SecurePrefs::kOperationTimeout, *gate->pending);
    co_await std::move(waiting);
    if (!gate->settled) {
        qDebug().noquote() << QStringLiteral(
            "SecurePrefs: write failed: no answer from storage within 10 s\n");
        gate->settle(false);
    }
}

QCoro::Task<bool> outcome(std::shared_ptr<Gate> gate)
{
    co_return co_await gate->future;
}

std::optional<QVariant> decodeList(const QString &payload)
{
    const nlohmann::json parsed = nlohmann::json::parse(payload.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return std::nullopt;
    }
    QStringList texts;
    for (const nlohmann::json &item : parsed) {
        texts.append(QString::fromStdString(item.is_string() ? item.get<std::string>() : item.dump()));
    }
    return QVariant(texts);
}

std::optional<double> decodeReal(const QString &payload)
{
    if (payload == u"NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (payload == u"Infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (payload == u"-Infinity") {
        return -std::numeric_limits<double>::infinity();
    }
    bool ok = false;
    const double value = payload.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace secure_prefs_cpp

SecureStorage::~SecureStorage() = default;

QString secure_prefs::encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return u'S' + value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return u'I' + QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return u'D' + number_text::shortestReal(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Btrue") : QStringLiteral("Bfalse");
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        nlohmann::json array = nlohmann::json::array();
        for (const QVariant &item : value.toList()) {
            array.push_back(item.toString().toStdString());
        }
        return u'L' + QString::fromStdString(array.dump());
    }
    default:
        throw std::invalid_argument("value: نوع غير مدعوم في SecurePrefs");
    }
}

std::optional<QVariant> secure_prefs::decode(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QString payload = text.mid(1);
    switch (text.front().unicode()) {
    case u'S':
        return QVariant(payload);
    case u'I': {
        bool ok = false;
        const qlonglong number = payload.toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return QVariant(int(number));
        }
        return QVariant(number);
    }
    case u'D': {
        const auto number = secure_prefs_cpp::decodeReal(payload);
        return number ? std::optional<QVariant>(QVariant(*number)) : std::nullopt;
    }
    case u'B':
        return QVariant(payload == u"true");
    case u'L':
        return secure_prefs_cpp::decodeList(payload);
    default:
        return std::nullopt;
    }
}

struct SecurePrefs::Chain {
    std::shared_ptr<secure_prefs_cpp::Gate> tail;
};

SecurePrefs::SecurePrefs(std::shared_ptr<SecureStorage> storage, std::shared_ptr<Delay> delay)
    : m_storage(std::move(storage))
    , m_delay(std::move(delay))
    , m_chain(std::make_shared<Chain>())
{
    m_chain->tail = std::make_shared<secure_prefs_cpp::Gate>();
    m_chain->tail->settle(true);
}

SecurePrefs::~SecurePrefs() = default;

QCoro::Task<std::shared_ptr<SecurePrefs>> SecurePrefs::open(
    std::shared_ptr<SecureStorage> storage, std::shared_ptr<Delay> delay)
{
    std::shared_ptr<SecurePrefs> prefs(new SecurePrefs(std::move(storage), std::move(delay)));
    QCoro::Task<void> hydrating = prefs->hydrate();
    co_await std::move(hydrating);
    co_return prefs;
}

QCoro::Task<void> SecurePrefs::hydrate()
{
    QHash<QString, QString> entries;
    try {
        QCoro::Task<QHash<QString, QString>> reading = m_storage->readAll();
        entries = co_await std::move(reading);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("SecurePrefs: readAll failed: ") + QString::fromUtf8(e.what())
                + u'\n';
        co_return;
    }
    QHash<QString, QVariant> values;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // An entry that does not read back is left alone in storage and reads as absent.
        if (std::optional<QVariant> value = secure_prefs::decode(it.value())) {
            values.insert(it.key(), std::move(*value));
        }
    }
    QWriteLocker locker(&m_lock);
    m_values = std::move(values);
}

std::optional<QVariant> SecurePrefs::read(const QString &key) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QStringList SecurePrefs::keys() const
{
    QReadLocker locker(&m_lock);
    return m_values.keys();
}

QCoro::Task<bool> SecurePrefs::write(QString key, QVariant value)
{
    if (!value.isValid()) {
        return remove(std::move(key));
    }
    QString text = secure_prefs::encode(value);
    {
        QWriteLocker locker(&m_lock);
        m_values.insert(key, std::move(value));
    }
    return enqueue([key = std::move(key), text = std::move(text)](
                       SecureStorage &storage) { return storage.write(key, text); });
}

QCoro::Task<bool> SecurePrefs::remove(QString key)
{
    {
        QWriteLocker locker(&m_lock);
        m_values.remove(key);
    }
    return enqueue([key = std::move(key)](SecureStorage &storage) { return storage.remove(key); });
}

QCoro::Task<bool> SecurePrefs::enqueue(std::function<QCoro::Task<void>(SecureStorage &)> operation)
{
    auto gate = std::make_shared<secure_prefs_cpp::Gate>();
    std::shared_ptr<secure_prefs_cpp::Gate> previous = std::exchange(m_chain->tail, gate);
    startDetached(secure_prefs_cpp::expire(m_delay, gate), QStringLiteral("SecurePrefs time-out"));
    startDetached(secure_prefs_cpp::runAfter(std::move(previous), gate, m_storage, std::move(operation)),
        QStringLiteral("SecurePrefs storage operation"));
    return secure_prefs_cpp::outcome(std::move(gate));
}

} // namespace korvo
