#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The settings store: values read from memory, written through to storage. The program's
// store is the registry's `PreferenceStore`; code that needs settings takes it as an argument.
class PreferenceStore {
public:
    virtual ~PreferenceStore();

    // The stored value, or none when the key is absent. Reads are served from memory.
    virtual std::optional<QVariant> read(const QString &key) const = 0;
    // Takes the value in memory at once; true when the write reached storage. Arguments are
    // taken by value: callers may drop the task and let it finish on its own.
    virtual QCoro::Task<bool> write(QString key, QVariant value) = 0;

    // Typed reads: none when absent or stored with another type.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
};

class MemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<QVariant> read(const QString &key) const override;
    QCoro::Task<bool> write(QString key, QVariant value) override;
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
