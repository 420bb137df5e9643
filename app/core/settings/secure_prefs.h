#pragma once

#include "core/settings/preference_store.h"

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class Delay;

// Where the settings live between runs: one entry per key, each the key's encoded text.
// Operations may fail (they throw) or hang; the store above them copes with both.
class SecureStorage {
public:
    virtual ~SecureStorage();
    virtual QCoro::Task<QHash<QString, QString>> readAll() = 0;
    virtual QCoro::Task<void> write(QString key, QString text) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// The stored form of one value: a letter for its kind, then the value as text
// ("Shello", "I42", "D3.0", "Btrue", "L[\"a\"]").
namespace secure_prefs {
// Throws std::invalid_argument for a value of any other kind.
QString encode(const QVariant &value);
// None for an empty text, an unknown letter or a payload that does not read back.
std::optional<QVariant> decode(const QString &text);
} // namespace secure_prefs

// The program's settings store. Values are held in memory, so reads never wait, and every
// change is mirrored into the secure storage, one operation after another in the order of
// the calls. An operation that fails or has not finished 10 s after it was queued reports
// false; the value in memory stays and later operations still run.
//
// Reads are safe from any thread (the database worker reads the acting user and the sync
// mode); writes come from the thread that owns the store.
class SecurePrefs : public PreferenceStore {
public:
    static constexpr std::chrono::milliseconds kOperationTimeout { 10'000 };

    // Loads every stored entry; a storage that cannot be read leaves the store empty but
    // usable. `delay` times the operations out.
    static QCoro::Task<std::shared_ptr<SecurePrefs>> open(
        std::shared_ptr<SecureStorage> storage, std::shared_ptr<Delay> delay);
    ~SecurePrefs() override;

    std::optional<QVariant> read(const QString &key) const override;
    QStringList keys() const override;
    // Throws std::invalid_argument (and changes nothing) for a value of an unsupported kind.
    QCoro::Task<bool> write(QString key, QVariant value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    struct Chain;
    SecurePrefs(std::shared_ptr<SecureStorage> storage, std::shared_ptr<Delay> delay);
    QCoro::Task<void> hydrate();
    QCoro::Task<bool> enqueue(std::function<QCoro::Task<void>(SecureStorage &)> operation);

    std::shared_ptr<SecureStorage> m_storage;
    std::shared_ptr<Delay> m_delay;
    mutable QReadWriteLock m_lock;
    QHash<QString, QVariant> m_values;
    std::shared_ptr<Chain> m_chain;
};

} // namespace korvo
