#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The settings store: values read from memory, written through to storage. The program's
// store is the registry's `PreferenceStore`; code that needs settings takes it as an argument.
// Values are texts, integers, reals, booleans or lists of texts.
class PreferenceStore {
public:
    virtual ~PreferenceStore();

    // The stored value, or none when the key is absent. Reads are served from memory.
    virtual std::optional<QVariant> read(const QString &key) const = 0;
    // Takes the value in memory at once; true when the write reached storage. Arguments are
    // taken by value: callers may drop the task and let it finish on its own. A null value
    // removes the key.
    virtual QCoro::Task<bool> write(QString key, QVariant value) = 0;
    // Forgets the key at once; true when storage forgot it too.
    virtual QCoro::Task<bool> remove(QString key) = 0;
    // Every key held, in no particular order.
    virtual QStringList keys() const = 0;

    // Typed reads: none when absent or stored with another type (no conversion between kinds,
    // so an integer is no real). `getInt` also gives none for an integer beyond int's range.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;
    std::optional<qint64> getInt64(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    QCoro::Task<bool> setString(QString key, const QString &value) { return write(std::move(key), value); }
    QCoro::Task<bool> setInt(QString key, qint64 value) { return write(std::move(key), value); }
    QCoro::Task<bool> setDouble(QString key, double value) { return write(std::move(key), value); }
    QCoro::Task<bool> setBool(QString key, bool value) { return write(std::move(key), value); }
    QCoro::Task<bool> setStringList(QString key, const QStringList &value)
    {
        return write(std::move(key), value);
    }
};

// Settings in memory only, for tests and for processes that must not touch the device's store.
class MemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<QVariant> read(const QString &key) const override;
    QCoro::Task<bool> write(QString key, QVariant value) override;
    QCoro::Task<bool> remove(QString key) override;
    QStringList keys() const override { return m_values.keys(); }
    void clear() { m_values.clear(); }
    int writeCount() const { return m_writes; }
    // Makes later writes report failure (while still keeping them in memory).
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    QHash<QString, QVariant> m_values;
    int m_writes = 0;
    bool m_failWrites = false;
};

} // namespace korvo
